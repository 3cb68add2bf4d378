/*
 * Connects the export menu items to their handlers, finding each item by its name. Every handler
 * receives the menu's index, but only clip11 uses it.
 */
#include "export/install.h"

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

void installExport(Program& program)
{
    // One SheetSave object serves both albumsave1 and savejpg11.
    auto* saves = new SheetSave(program);
    Form1& form1 = program.form1();
    form1.onMenu(QStringLiteral("albumsave1"), [saves](int) { saves->albumsave(); });
    form1.onMenu(QStringLiteral("savejpg11"), [saves](int) { saves->savejpg(); });
    form1.onMenu(QStringLiteral("clip11"), [&program](int index) { clip11(program, index); });
    form1.onMenu(QStringLiteral("pngsave1"), [&program](int) { pngsave(program); });
    // docsave and docopen save and reopen the sheet file, and print1 prints the sheet.
    form1.onMenu(QStringLiteral("docsave1"), [&program](int) { docsave(program); });
    form1.onMenu(QStringLiteral("docopen1"), [&program](int) { docopen(program); });
    form1.onMenu(QStringLiteral("print1"), [&program](int) { printSheet(program); });
    form1.onMenu(QStringLiteral("pdfsave1"), [&program](int) { pdfsave(program); });
}

} // namespace kumi
