// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

#include <QRectF>
#include <QSizeF>

#include <limits>
#include <vector>

namespace kumi {

// Where every row begins, in twips: right of the picture template and the gap.
double rowStart(const TwipsRect& pattern, double xgap);

// The right edge of a justified row, in twips: as far from the sheet's right edge (the wrap
// width) as rows begin from its left.
double justifiedRightEdge(const TwipsRect& pattern, double xgap, double sheetWidth);

// One row of pictures scaled together, keeping each picture's proportions (`aspects`, width
// / height) and the gaps, so that the row runs from `left` to `rightEdge`; no taller than
// `maxHeight`. Places left to right at `top`, in twips. A row with no room keeps
// `maxHeight` (or its pictures' own height when there is no bound).
std::vector<QRectF> justifiedRow(const std::vector<double>& aspects, double left, double top,
                                 double rightEdge, double xgap,
                                 double maxHeight = std::numeric_limits<double>::infinity());

// What laying pictures again in order from the first place looks at. Sizes in twips.
struct RowsInput
{
    std::vector<QSizeF> sizes; // each picture's size, in the sheet's order
    TwipsRect pattern;         // the picture template, its top at the top margin
    double sheetWidth = 0;     // sw, the wrap limit
    double xgap = 0;
    double ygap = 0;
    // Justified rows: each picture at `targetHeight` with its proportions; each row takes
    // pictures while they fit and is scaled to end at the right margin; the last keeps the
    // target height unless it would overfill.
    bool justified = false;
    double targetHeight = 0;
};

struct RowsPlaces
{
    std::vector<QRectF> places; // in the sheet's order, twips
    // maxtop as the layout leaves it: the lowest bottom edge before the last picture, the
    // template's included.
    double lowestEdge = 0;
};

// Lays the pictures again from the first place: by the layout's rules (each right of the
// one before, wrapping under the lowest edge when it would pass the sheet width) or in
// justified rows.
RowsPlaces layInRows(const RowsInput& input);

} // namespace kumi
