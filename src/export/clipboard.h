// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// The items of the file menu's clipboard submenu (clip11): 0 puts the selected picture of
// the sheet on the clipboard, 1 the single-picture window's picture; 2 lifts the sheet
// window 400 twips above the screen's top for a screen shot taken with the keyboard, and
// the sheet window's timer puts it back. The chosen item keeps the check mark.
void clip11(Program& program, int index);

} // namespace kumi
