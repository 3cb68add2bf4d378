// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

namespace kumi {

class Program;

// "１枚拡大": shows the selected picture in the single-picture window, fitted by the
// display mode; without a selection a message asks for one.
void enlarge(Program& program);
// Display mode 0 to 5 of the single-picture window, applied to the picture on show.
void chooseDisplayMode(Program& program, int mode);
// Notes display 0 none, 1 all readouts, 2 the number only.
void chooseNotes(Program& program, int item);
// Shows the clipboard's picture in the single-picture window as it stands.
void importClipboard(Program& program);

// The number label's caption for the selection: "  N0. " and the selected number.
QString selectionNumberCaption(Program& program);
// Minimizes the operation window and the sheet window.
void minimizeMainWindows(Program& program);

} // namespace kumi
