// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/value.h"

#include <QPointF>

namespace kumi {

// The four direction buttons of the operation window.
enum class MoveDirection { Right, Left, Up, Down };

// What a direction button moves.
enum class MoveTarget {
    Title,       // the album title, after a double click on it
    Sheet,       // the whole sheet ("全画像移動" ticked)
    Picture,     // the selected picture with its caption
    NoSelection, // nothing selected: the user is asked to select a picture first
};

// The album title goes first (movetarget 1), whatever "全画像移動" says; then the whole
// sheet; then the selection.
MoveTarget chooseMoveTarget(int movetarget, bool wholeSheet, bool hasSelection);

// One step in twips: the title by 80 (300 fast); the sheet or a picture by 50 (fast: 500
// to the right and left, 300 up and down).
double stepSize(MoveTarget target, MoveDirection direction, bool fast);

// A left and top in twips after one step of `step` twips; nothing is clamped.
QPointF steppedPlace(QPointF leftTop, MoveDirection direction, double step);

// What "表示消去" does with the selection.
enum class EraseVerdict {
    AskForSelection, // nothing selected
    RefuseLast,      // the highest number stays: new pictures are placed after it
    Erase,
};

struct EraseDecision
{
    EraseVerdict verdict = EraseVerdict::AskForSelection;
    int number = 0; // the picture to erase, with Erase
};

// A selection that is not a picture number (it is always one, as the double click writes
// it) is treated as no selection.
EraseDecision decideErase(const Value& selection, int maxid);

// The selected picture number, or nullopt when the selection is empty or not a number.
std::optional<int> selectedNumber(const Value& selection);

} // namespace kumi
