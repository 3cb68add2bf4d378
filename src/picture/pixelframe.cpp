// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/pixelframe.h"

#include <QPainter>

namespace kumi {

// Each side is a one-pixel fill. QRect's right() and bottom() are its last pixels inside, so the
// corners are filled twice and nothing falls outside `rect`.
void drawPixelFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

} // namespace kumi
