// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/sheetfile.h"

#include <QString>

namespace kumi {

class Program;

// The layout settings in force in the operation window and the shared state.
SheetLayout layoutInForce(Program& program);

// docsave1: keeps the sheet in a sheet file (".kumi") named with the save dialogs.
void saveSheetFile(Program& program);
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
