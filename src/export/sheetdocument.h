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

// Starts replacing the sheet with the one kept in `path` and putting the layout settings
// it was made with in force, so that the next picture laid continues its numbering and
// placement. The pictures are read first, on the thread pool while events go on, with the
// progress long work shows when there are more than a handful; a cancel there changes
// nothing. Once they are read the sheet changes and the sheet window shows it; pictures no
// longer there keep their place and number with an empty frame, listed in one message that
// offers to look for them in a folder the user names. A changed sheet on the screen is
// asked about first (settleUnkeptChanges). The opened sheet is then held by `path`, or,
// for a recovered sheet, by no file and marked changed. A file that cannot be opened is refused
// with a message and nothing changes. True when the opening started (the composer is laying until
// it ends); false, starting nothing, when it was refused or a layout or another opening runs.
enum class SheetOrigin { file, recovered };
bool openSheet(Program& program, const QString& path, SheetOrigin origin = SheetOrigin::file);

} // namespace kumi
