// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/captionmenus.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/captionrules.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/form6.h"
#include "sheet/sheetmodel.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace kumi {

void chooseCaptionKind(Program& program, int k)
{
    program.composer().chooseCaptionItem(k);
}

void showAllCaptions(Program& program)
{
    program.composer().showAllCaptions();
}

void chooseAlbumTitle(Program& program, int k)
{
    switch (k) {
    case 0:
    case 1:
        program.composer().chooseTitleItem(k);
        return;
    case 2:
        program.form6().showModal();
        // The sheet window went while the dialog was open: the program is ending, and
        // touching the title would bring the windows back.
        if (program.loadedForm(2))
            applyTitleDialog(program);
        return;
    default:
        return;
    }
}

void applyTitleDialog(Program& program)
{
    Form6& dialog = program.form6();
    SheetModel& sheet = program.sheet();
    sheet.setTitleText(dialog.text1()->text());
    const std::optional<float> points = titleFontPoints(dialog.combo1()->currentText());
    const bool applied = points && sheet.setTitleFontPoints(*points) &&
                         sheet.setTitleFontName(dialog.combo2()->currentText());
    if (!applied)
        program.dialogs().messageBox(QStringLiteral("指定フォントがありませんでした。"),
                                     MessageButtons::Ok);
}

void chooseCaptionBackground(Program& program, int k)
{
    program.form1().captionBackgroundMenu().check(k);
    if (k == 0) {
        program.state().midasicol = 1;
        program.sheet().setCaptionsOpaque(true);
        openColourPicker(program);
    } else if (k == 1) {
        program.sheet().setCaptionsOpaque(false);
        program.state().midasicol = 0;
    }
}

void chooseCaptionFrame(Program& program, int k)
{
    program.form1().captionFrameMenu().check(k);
    program.sheet().setCaptionsFramed(k == 0);
}

void chooseCaptionFontSize(Program& program, int k)
{
    program.form1().captionFontSizeMenu().check(k);
    program.sheet().setCaptionsFontPoints(captionFontPoints(k));
}

} // namespace kumi
