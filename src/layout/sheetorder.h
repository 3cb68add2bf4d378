// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace kumi {

// A picture's move in the sheet's order: "前へ移動", "後へ移動", "先頭へ", "末尾へ".
enum class OrderMove { Forward, Backward, First, Last };

// The name of the step a move makes, as its menu item reads.
QString orderMoveName(OrderMove move);

// `order` (picture numbers, first to last) with picture `number` moved; unchanged when the
// number is not in it or is already where the move would put it.
std::vector<int> movedInOrder(std::vector<int> order, int number, OrderMove move);

} // namespace kumi
