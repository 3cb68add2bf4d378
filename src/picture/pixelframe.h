// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QColor;
class QPainter;
class QRect;

namespace kumi {

// A plain line one pixel wide just inside `rect`, in `colour`. Filled rather than stroked,
// so that on a device of more device pixels than pixels it covers the whole ring of pixels,
// as at one device pixel a pixel, and never reaches outside `rect`.
void drawPixelFrame(QPainter& painter, const QRect& rect, const QColor& colour);

} // namespace kumi
