// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/exportconnections.h"

#include "app/form1.h"
#include "app/program.h"
#include "export/clipboard.h"
#include "export/pdfsave.h"
#include "export/pngsave.h"
#include "export/sheetdocument.h"
#include "export/sheetprint.h"
#include "export/sheetsave.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

namespace kumi {

// Each menu item gets a lambda that holds `program` by reference, so the Program must outlive
// Form1's menus. The clipboard submenu hands its chosen index on to clip11.
void installExport(Program& program)
{
    // One SheetSave object serves both the BMP and the JPEG item, so both saves go through the
    // same instance.
    auto* saves = new SheetSave(program);
    Form1& form1 = program.form1();
    form1.onMenu(form1.bmpSaveItem(), [saves] { saves->albumsave(); });
    form1.onMenu(form1.jpegSaveItem(), [saves] { saves->savejpg(); });
    form1.onMenu(form1.clipboardMenu(), [&program](int index) { clip11(program, index); });
    form1.onMenu(form1.pngSaveItem(), [&program] { pngsave(program); });
    form1.onMenu(form1.sheetFileSaveItem(), [&program] { saveSheetFile(program); });
    form1.onMenu(form1.sheetFileOpenItem(), [&program] { openChosenSheetFile(program); });
    form1.onMenu(form1.printItem(), [&program] { printSheet(program); });
    form1.onMenu(form1.pdfSaveItem(), [&program] { pdfsave(program); });
    // When the program ends it calls this question, whose answer is whatever settleUnkeptChanges
    // returns.
    program.setEndQuestion([&program] { return settleUnkeptChanges(program); });
}

} // namespace kumi
