#pragma once

#include <QPointF>
#include <QRectF>

class QWidget;

namespace kumi {

// A control's place and size in twips, in its parent's coordinates.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

inline TwipsRect twipsRect(const QRectF& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// Controls keep their place in twips as the true value (a twip is finer than a pixel);
// the pixel geometry follows from it.
void setTwipsGeometry(QWidget* widget, const TwipsRect& rect);
TwipsRect twipsGeometry(const QWidget* widget);
void moveTwips(QWidget* widget, double left, double top);
void resizeTwips(QWidget* widget, double width, double height);

// A point in a widget's pixel coordinates as twips, and back.
QPointF pixelsToTwips(QPointF pixels);
QPointF twipsToPixels(QPointF twips);

} // namespace kumi
