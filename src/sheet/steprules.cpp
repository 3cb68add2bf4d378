// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/steprules.h"

#include "toolkit/units.h"

namespace kumi {

// A `movetarget` of 1 wins over everything; otherwise the whole sheet wins over a selection.
MoveTarget chooseMoveTarget(int movetarget, bool wholeSheet, bool hasSelection)
{
    if (movetarget == 1)
        return MoveTarget::Title;
    if (wholeSheet)
        return MoveTarget::Sheet;
    return hasSelection ? MoveTarget::Picture : MoveTarget::NoSelection;
}

// Example: a fast move right of a picture or the sheet is 500, a fast move up 300, any slow one
// 50; the title steps 300 or 80 in every direction.
double stepSize(MoveTarget target, MoveDirection direction, bool fast)
{
    if (target == MoveTarget::Title)
        return fast ? 300 : 80;
    if (!fast)
        return 50;
    const bool sideways = direction == MoveDirection::Right || direction == MoveDirection::Left;
    return sideways ? 500 : 300;
}

QPointF steppedPlace(QPointF leftTop, MoveDirection direction, double step)
{
    switch (direction) {
    case MoveDirection::Right:
        return {leftTop.x() + step, leftTop.y()};
    case MoveDirection::Left:
        return {leftTop.x() - step, leftTop.y()};
    case MoveDirection::Up:
        // Up lowers y and Down raises it.
        return {leftTop.x(), leftTop.y() - step};
    case MoveDirection::Down:
        return {leftTop.x(), leftTop.y() + step};
    }
    // Reached only for a value outside the four directions.
    return leftTop;
}

std::optional<int> selectedNumber(const Value& selection)
{
    if (selection.isEmptyText())
        return std::nullopt;
    const std::optional<double> number = selection.toNumber();
    if (!number)
        return std::nullopt;
    // A number that toInt16 does not accept counts as no selection.
    const std::optional<std::int16_t> whole = toInt16(*number);
    if (!whole)
        return std::nullopt;
    return int(*whole);
}

EraseDecision decideErase(const Value& selection, int maxid)
{
    const std::optional<int> number = selectedNumber(selection);
    if (!number)
        return {EraseVerdict::AskForSelection, 0};
    // Compared as numbers, before the conversion to a whole picture number.
    if (selection.toNumber() == double(maxid))
        return {EraseVerdict::RefuseLast, *number};
    return {EraseVerdict::Erase, *number};
}

} // namespace kumi
