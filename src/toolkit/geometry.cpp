// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/geometry.h"

#include "toolkit/screen.h"

#include <QVariant>
#include <QWidget>

namespace kumi {

namespace {
// setTwipsGeometry keeps the exact twips rectangle on the widget under this property name, so the
// fraction lost in rounding to pixels can be read back.
constexpr const char* twipsProperty = "kumiTwips";

} // namespace

// The twips are stored first, then the pixels are set using the primary screen's scale. A negative
// width or height becomes 0 pixels, while the stored twips keep the value as given.
void setTwipsGeometry(QWidget* widget, const TwipsRect& rect)
{
    const TwipsScale scale = screenScale();
    widget->setProperty(twipsProperty, QVariantList{rect.left, rect.top, rect.width, rect.height});
    widget->setGeometry(scale.toPixelsX(rect.left), scale.toPixelsY(rect.top),
                        std::max(0, scale.toPixelsX(rect.width)),
                        std::max(0, scale.toPixelsY(rect.height)));
}

TwipsRect twipsGeometry(const QWidget* widget)
{
    // toList gives an empty list when the property was never set, and that sends the widget down
    // the pure-pixel path below.
    const QVariantList stored = widget->property(twipsProperty).toList();
    const TwipsScale scale = screenScale();
    const QRect px = widget->geometry();
    if (stored.size() != 4)
        return {scale.toTwipsX(px.x()), scale.toTwipsY(px.y()), scale.toTwipsX(px.width()),
                scale.toTwipsY(px.height())};
    // Each stored field is kept only while it still converts to the widget's current pixel value.
    // For example, if a layout has moved the widget, left and top are rebuilt from its pixels,
    // while width and height keep their fractional twips.
    TwipsRect rect{stored[0].toDouble(), stored[1].toDouble(), stored[2].toDouble(),
                   stored[3].toDouble()};
    // Someone (a layout, the window system) moved the widget in pixels: believe the pixels.
    if (scale.toPixelsX(rect.left) != px.x())
        rect.left = scale.toTwipsX(px.x());
    if (scale.toPixelsY(rect.top) != px.y())
        rect.top = scale.toTwipsY(px.y());
    if (scale.toPixelsX(rect.width) != px.width())
        rect.width = scale.toTwipsX(px.width());
    if (scale.toPixelsY(rect.height) != px.height())
        rect.height = scale.toTwipsY(px.height());
    return rect;
}

void moveTwips(QWidget* widget, double left, double top)
{
    // Starting from twipsGeometry means the size keeps its exact stored twips instead of being
    // rebuilt from rounded pixels; resizeTwips does the same for the place.
    TwipsRect rect = twipsGeometry(widget);
    rect.left = left;
    rect.top = top;
    setTwipsGeometry(widget, rect);
}

void resizeTwips(QWidget* widget, double width, double height)
{
    TwipsRect rect = twipsGeometry(widget);
    rect.width = width;
    rect.height = height;
    setTwipsGeometry(widget, rect);
}

QPointF pixelsToTwips(QPointF pixels)
{
    const TwipsScale scale = screenScale();
    return {scale.toTwipsX(pixels.x()), scale.toTwipsY(pixels.y())};
}

QPointF twipsToPixels(QPointF twips)
{
    const TwipsScale scale = screenScale();
    // Divides by twips per pixel directly and keeps the fraction; e.g. 150 twips at 15 twips per
    // pixel gives 10.0 pixels.
    return {twips.x() / scale.twipsPerPixelX, twips.y() / scale.twipsPerPixelY};
}

} // namespace kumi
