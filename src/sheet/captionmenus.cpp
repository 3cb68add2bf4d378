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

namespace {

constexpr int hideAllKind = 6;

void markTitleNone(Program& program)
{
    // Only "無し" and "有り" take part in the marks; "表示内容設定" never carries one.
    program.form1().albumTitleMenu().check(0);
}

} // namespace

void chooseCaptionKind(Program& program, int k)
{
    program.form1().captionKindMenu().check(k);
    program.state().labelno = static_cast<std::int16_t>(k);
    if (k != hideAllKind)
        return;
    program.sheet().setAllCaptionsShown(false);
    program.sheet().setTitleShown(false);
    program.state().labelno = 0;
    markTitleNone(program);
}

void showAllCaptions(Program& program)
{
    program.sheet().setAllCaptionsShown(true);
    MenuGroup& kinds = program.form1().captionKindMenu();
    if (kinds.checkedIndex() == hideAllKind) {
        kinds.check(1);
        program.state().labelno = 1;
    }
    program.sheet().setTitleShown(true);
}

void chooseAlbumTitle(Program& program, int k)
{
    switch (k) {
    case 0:
        program.form1().albumTitleMenu().check(0);
        program.sheet().setTitleShown(false);
        return;
    case 1:
        program.form1().albumTitleMenu().check(1);
        program.sheet().setTitleShown(true);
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
