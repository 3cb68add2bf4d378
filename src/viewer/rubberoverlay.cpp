// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/rubberoverlay.h"

#include <QPainter>

#include <algorithm>

namespace kumi {

RubberOverlay::RubberOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form3_drawing"));
    // Clicks and drags reach the widgets under the outlines.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is painted, so the picture and labels stay visible under the outlines.
    setAttribute(Qt::WA_NoSystemBackground);
}

void RubberOverlay::addRectangle(QPoint from, QPoint to, const QColor& colour)
{
    // The corners as given, whichever way the pointer went from the first.
    const QRect rect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    m_rectangles.append({rect, colour});
    // Only the rectangle is repainted, grown by one pixel on each side so that the whole pen
    // outline is covered.
    update(rect.adjusted(-1, -1, 1, 1));
}

void RubberOverlay::clear()
{
    m_rectangles.clear();
    update();
}

void RubberOverlay::paintEvent(QPaintEvent*)
{
    // With no outlines, nothing is painted at all.
    if (m_rectangles.isEmpty())
        return;
    QPainter painter(this);
    // Each pixel becomes NOT(pen XOR pixel), so drawing an outline a second time in the same place
    // puts the pixels back.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setBrush(Qt::NoBrush);
    for (const Outline& outline : m_rectangles) {
        painter.setPen(QPen(outline.colour, 1, Qt::SolidLine));
        painter.drawRect(outline.rect);
    }
}

} // namespace kumi
