// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/previewfit.h"

#include <algorithm>

namespace kumi {

namespace {
constexpr double previewWidth = 2664;
constexpr double previewHeight = 1993;
} // namespace

QSizeF previewFit(double ratio)
{
    // At a ratio of 0.75 or more the height fills the box and the width shrinks: ratio 1 gives
    // 1993 x 1993, and 0.75 gives a width of about 2657, still inside 2664. Below 0.75 the width
    // fills the box: ratio 0.5 gives 2664 x 1332.
    if (ratio >= 0.75)
        return {static_cast<float>(previewHeight / ratio), previewHeight};
    return {previewWidth, static_cast<float>(ratio * previewWidth)};
}

QPoint progressPlace(QRect screen, QSize dialog, const QList<QRect>& keepClear)
{
    constexpr int gap = 8;
    QList<QPoint> places;
    if (!keepClear.isEmpty()) {
        const QRect first = keepClear.first();
        // QRect's right() and bottom() are inclusive, so adding 1 gives the first pixel past the
        // rectangle before the gap.
        places << QPoint(first.right() + 1 + gap, first.top())
               << QPoint(first.left(), first.bottom() + 1 + gap);
    }
    const QPoint bottomRight(screen.right() + 1 - dialog.width(),
                             screen.bottom() + 1 - dialog.height());
    // The candidates are tried in this order: beside the first rectangle, below it, then the
    // screen's bottom right, top right and bottom left corners.
    places << bottomRight << QPoint(bottomRight.x(), screen.top())
           << QPoint(screen.left(), bottomRight.y());
    for (const QPoint& place : places) {
        const QRect rect(place, dialog);
        const bool clear = std::none_of(keepClear.begin(), keepClear.end(),
                                        [&rect](const QRect& r) { return r.intersects(rect); });
        if (screen.contains(rect) && clear)
            return place;
    }
    // Nothing fits, so the progress may cover one of the rectangles or run off the screen.
    return bottomRight;
}

QRect centredBoxArea(QRect screen)
{
    // Integer division truncates; a 1920 x 1080 screen gives 864 x 324 around its centre.
    const QSize size(screen.width() * 45 / 100, screen.height() * 30 / 100);
    return QRect(screen.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

} // namespace kumi
