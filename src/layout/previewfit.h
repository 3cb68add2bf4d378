// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSizeF>

namespace kumi {

// The preview box's size in twips for a picture whose height / width is `ratio`: fitted
// into 2664 x 1993, the full height from a ratio of 0.75 up. Single precision, as the
// box's width and height are.
QSizeF previewFit(double ratio);

// Where the layout's progress stands (its top left corner, in screen pixels) so that it
// covers none of `keepClear` (the operation window with its preview, the confirmation
// box): beside the first of them, below it, or in a corner of `screen`, the first such
// place that lies on the screen and clear of them all; the bottom right corner when none is.
QPoint progressPlace(QRect screen, QSize dialog, const QList<QRect>& keepClear);

// The part of `screen` a box the system centres on it may take: the middle 45 % of its
// width and 30 % of its height.
QRect centredBoxArea(QRect screen);

} // namespace kumi
