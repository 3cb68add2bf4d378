// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

#include <QPointF>
#include <QRectF>

class QWidget;

namespace kumi {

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
