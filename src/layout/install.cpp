// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/install.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/filelist.h"
#include "layout/layoutmenus.h"
#include "layout/layoutstep.h"
#include "sheet/steprules.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QPushButton>

namespace kumi {

void installLayout(Program& program)
{
    installLayoutMenus(program);
    Form1& f1 = program.form1();
    // "一覧表示決定" lays the files selected in the file list, in the list's order.
    QObject::connect(f1.layoutButton(), &QPushButton::clicked, &program, [&program] {
        const FileList* files = program.form1().file1();
        runLayoutStep(program, files->folder(), files->selectedFileNames());
    });
    // Every change of the selection's caption is copied into indexn2 at once.
    Label* selection = f1.selectionLabel();
    QObject::connect(selection, &Label::captionChanged, &program,
                     [&program](const QString& caption) {
                         program.state().indexn2 = Value(caption);
                         // The sheet keeps the selection when it names a picture on it.
                         const std::optional<int> number = selectedNumber(Value(caption));
                         if (!number || !program.sheet().setSelection(*number))
                             program.sheet().setSelection(0);
                     });
}

} // namespace kumi
