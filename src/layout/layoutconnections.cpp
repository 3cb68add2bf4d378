// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layoutconnections.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/filelist.h"
#include "layout/composer.h"
#include "layout/filedrop.h"
#include "layout/historymenu.h"
#include "layout/layoutmenus.h"
#include "layout/layoutstep.h"
#include "toolkit/formwindow.h"

#include <QPushButton>

namespace kumi {

void installLayout(Program& program)
{
    installLayoutMenus(program);
    installHistoryMenu(program);
    Form1& f1 = program.form1();
    // "一覧表示決定" lays the files selected in the file list, in the list's order.
    QObject::connect(f1.layoutButton(), &QPushButton::clicked, &program, [&program] {
        const FileList* files = program.form1().file1();
        runLayoutStep(program, files->folder(), files->selectedFileNames());
    });
    // The button stays disabled while a layout or a sheet file's opening runs.
    QPushButton* button = f1.layoutButton();
    QObject::connect(&program.composer(), &Composer::layingChanged, button,
                     [button](bool laying) { button->setEnabled(!laying); });
    // Files dropped on the operation window or the sheet window, each time it is made.
    for (int number : {1, 2})
        if (FormWindow* form = program.loadedForm(number))
            acceptFileDrops(program, *form);
    QObject::connect(&program, &Program::loaded, &program, [&program](int number) {
        FormWindow* form = program.loadedForm(number);
        if (form && (number == 1 || number == 2))
            acceptFileDrops(program, *form);
    });
}

} // namespace kumi
