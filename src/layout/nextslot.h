// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

namespace kumi {

// What the placement of a new slot looks at. Everything in twips.
struct NextSlotInput
{
    TwipsRect previous;    // the slot laid last (the template before the first slot)
    TwipsRect pattern;     // the picture template: every row begins right of it
    double width = 0;      // the new slot's width
    double sheetWidth = 0; // sw, the wrap limit
    double maxtop = 0;     // the lowest bottom edge seen so far
    double xgap = 0;
    double ygap = 0;
};

// Where the new slot goes, in twips, and the lowest bottom edge after looking at the
// previous slot.
struct SlotPlace
{
    double left = 0;
    double top = 0;
    double maxtop = 0;
    bool newRow = false;

    friend bool operator==(const SlotPlace&, const SlotPlace&) = default;
};

// Places a new slot right of the previous one; it wraps to a new row under the lowest
// edge when its right edge would pass the sheet width (a right edge exactly at the sheet
// width stays). Only the previous slot adds to the lowest edge.
SlotPlace nextSlotPlace(const NextSlotInput& input);

// The slot's width in twips: with kankaku 0 the picture's proportions at the set height
// (ratio is height / width), with kankaku 1 the set width. Kept in single precision, as
// a control's width is.
double slotWidth(int kankaku, double setWidth, double setHeight, double ratio);

// The sheet's height in twips after a slot was laid at `slotTop`: room for the slot when
// it lies low on the screen, else the screen height less 1000.
double sheetHeightFor(double slotTop, double setHeight, double screenHeight);

// The sheet width of the sheet-width menu item `index` (0 to 4) for a screen `screenWidth`
// twips wide: 1, 1.2, 1.5, 2 or 3 times, the fractions rounded halves to even.
double sheetWidthFor(int index, double screenWidth);

} // namespace kumi
