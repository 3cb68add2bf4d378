// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/sheetfile.h"

#include <QString>

namespace kumi {

class Program;

// The layout settings in force in the operation window and the shared state.
SheetLayout layoutInForce(Program& program);

// docsave1: keeps the sheet in a sheet file (".kumi") named with the save dialogs. True
// when it was kept.
bool saveSheetFile(Program& program);
// Keeps the sheet in the sheet file it was kept in or opened from, or, having none, as
// saveSheetFile does. True when it was kept.
bool keepSheet(Program& program);
// Before the sheet goes (the program ends, another sheet is opened): when it has changes
// not kept, asks whether to keep them. True when the sheet may go: nothing to lose, kept,
// or the user chose not to keep it; false when the user cancelled or the keep failed.
bool settleUnkeptChanges(Program& program);
// docopen1: asks for a sheet file and opens it.
void openChosenSheetFile(Program& program);

// Replaces the sheet with the one kept in `path` and puts the layout settings it was made
// with in force, so that the next picture laid continues its numbering and placement.
// Pictures no longer there keep their place and number with an empty frame, listed in one
// message. A file that cannot be opened is refused with a message and nothing changes.
// The pictures are read first, with the progress long work shows when there are more than
// a handful; a cancel there changes nothing either. True when the sheet was opened.
bool openSheet(Program& program, const QString& path);

} // namespace kumi
