// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/nextslot.h"

#include "toolkit/units.h"

namespace kumi {

SlotPlace nextSlotPlace(const NextSlotInput& input)
{
    SlotPlace place;
    place.left = input.previous.left + input.previous.width + input.xgap;
    // The new slot would pass the sheet width, so it wraps and starts right of the template plus
    // the gap. For example, previous left 1000, width 2000 and xgap 100 give left 3100; a
    // 2000-wide slot on a 5000-wide sheet would end at 5100, so it wraps.
    if (place.left + input.width > input.sheetWidth) {
        place.left = input.pattern.left + input.pattern.width + input.xgap;
        place.newRow = true;
    }
    place.maxtop = input.maxtop;
    const double previousBottom = input.previous.top + input.previous.height;
    // The previous slot's bottom is folded in before the top is chosen, so a wrapped row clears
    // the slot laid just before it as well.
    if (previousBottom >= place.maxtop)
        place.maxtop = previousBottom;
    // A slot that stays in the row shares the previous slot's top, whatever the lowest edge is.
    place.top = place.newRow ? place.maxtop + input.ygap : input.previous.top;
    return place;
}

double slotWidth(int kankaku, double setWidth, double setHeight, double ratio)
{
    // Any kankaku other than 0 takes the set width. For example, set height 3000 at ratio 0.75
    // gives 4000.
    if (kankaku == 0)
        return static_cast<float>(setHeight / ratio);
    return static_cast<float>(setWidth);
}

double sheetHeightFor(double slotTop, double setHeight, double screenHeight)
{
    // The slot's top lies within 8000 of the screen height, so the sheet grows to 1000 past the
    // slot's top plus its set height.
    if (slotTop + 8000 > screenHeight)
        return slotTop + 1000 + setHeight;
    return screenHeight - 1000;
}

double sheetWidthFor(int index, double screenWidth)
{
    switch (index) {
    case 1:
        return roundHalfEven(screenWidth * 1.2);
    case 2:
        return roundHalfEven(screenWidth * 1.5);
    case 3:
        return screenWidth * 2;
    case 4:
        return screenWidth * 3;
    default:
        return screenWidth;
    }
}

} // namespace kumi
