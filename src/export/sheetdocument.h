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

// Starts replacing the sheet with the one kept in `path` and putting the layout settings
// it was made with in force, so that the next picture laid continues its numbering and
// placement. The pictures are read first, on the thread pool while events go on, with the
// progress long work shows when there are more than a handful; a cancel there changes
// nothing. Once they are read the sheet changes and the sheet window shows it; pictures no
// longer there keep their place and number with an empty frame, listed in one message.
// A file that cannot be opened is refused with a message and nothing changes. True when
// the opening started (the composer is laying until it ends); false, starting nothing,
// when it was refused or a layout or another opening runs.
bool openSheet(Program& program, const QString& path);

} // namespace kumi
