// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/sheetorder.h"

#include <algorithm>

namespace kumi {

QString orderMoveName(OrderMove move)
{
    switch (move) {
    case OrderMove::Forward:
        return QStringLiteral("前へ移動");
    case OrderMove::Backward:
        return QStringLiteral("後へ移動");
    case OrderMove::First:
        return QStringLiteral("先頭へ");
    case OrderMove::Last:
        return QStringLiteral("末尾へ");
    }
    // A value outside the four moves gets an empty name.
    return {};
}

std::vector<int> movedInOrder(std::vector<int> order, int number, OrderMove move)
{
    // Only the first occurrence of the number moves.
    const auto found = std::find(order.begin(), order.end(), number);
    if (found == order.end())
        return order;
    switch (move) {
    case OrderMove::Forward:
        // A picture already first stays where it is.
        if (found != order.begin())
            std::iter_swap(found, found - 1);
        break;
    case OrderMove::Backward:
        if (found + 1 != order.end())
            std::iter_swap(found, found + 1);
        break;
    case OrderMove::First:
        // The picture goes to the front and the ones before it shift back by one: {3, 5, 7} with 7
        // moved gives {7, 3, 5}.
        std::rotate(order.begin(), found, found + 1);
        break;
    case OrderMove::Last:
        // The picture goes to the end and the ones after it shift forward by one: {3, 5, 7} with 3
        // moved gives {5, 7, 3}.
        std::rotate(found, found + 1, order.end());
        break;
    }
    return order;
}

} // namespace kumi
