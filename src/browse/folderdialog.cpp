// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folderdialog.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/drivelist.h"
#include "browse/lastfolder.h"
#include "toolkit/label.h"

namespace kumi {

QString browsefolder(Program& program, const QString& title)
{
    const QString shown = title.isEmpty() ? QStringLiteral("フォルダを指定します。") : title;
    // The dialog opens where the user was last, and a chosen folder is remembered.
    const QString chosen = program.dialogs().chooseFolder(shown, rememberedFolder());
    rememberFolder(chosen);
    return chosen;
}

void choosefolder(Program& program)
{
    SharedState& state = program.state();
    if (state.browsemode == 1) {
        state.showfolder = browsefolder(
            program, QStringLiteral("表示したい画像の入ったホルダーを選択してください。"));
        // A cancelled dialog leaves the operation window showing the folder it shows.
        if (state.showfolder.isEmpty())
            return;
        Form1& form = program.form1();
        if (Label* label4 = form.folderLabel())
            label4->setCaption(state.showfolder);
        form.drive1()->setDrive(state.showfolder);
    } else if (state.browsemode == 2) {
        state.savefolder =
            browsefolder(program, QStringLiteral("保存したいホルダーを選択してください。"));
    }
}

} // namespace kumi
