// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/steprules.h"

namespace kumi {

class Program;

// The step procedures for the album title: one step of 80 twips (300 with "高速移動").
void moveright(Program& program);
void moveleft(Program& program);
void moveup(Program& program);
void movedown(Program& program);

// "右移動", "左移動", "上移動", "下移動": the title, the whole sheet or the selected picture
// with its caption, one step in `direction`.
void stepMove(Program& program, MoveDirection direction);
// "原点": the sheet back to the window's top left corner.
void moveSheetToOrigin(Program& program);
// "表示消去": erases the selected picture, leaving its number a gap.
void eraseSelected(Program& program);
// Erases picture `number` as one step named "表示消去", emptying the selection and the
// preview when it was selected.
void erasePicture(Program& program, int number);
// "全消去": erases every picture; the next laid picture is number 1 again.
void eraseAll(Program& program);

// Empties the selection shown on the operation window.
void clearSelection(Program& program);

} // namespace kumi
