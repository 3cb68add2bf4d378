// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/captionmenus.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/lastfolder.h"
#include "layout/captiontext.h"
#include "layout/composer.h"
#include "layout/historymenu.h"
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

// Menu handlers for captions and the album title; each takes the Program, and most wrap their
// change to the composer or sheet in composer.step, named by the menu item's text through
// menuStepName or by the item's own text. The look handlers write to the SheetModel, and
// showCaptionLooks reads it back to set the menu marks. Here, every kind but captionFormatted goes
// straight to chooseCaptionItem; the formatted kind first asks for a template, prefilled with the
// one in force, and on an answer sets it, chooses the item and remembers it for the next start.
void chooseCaptionKind(Program& program, int k)
{
    Composer& composer = program.composer();
    MenuGroup& menu = program.form1().captionKindMenu();
    if (k != captionFormatted) {
        composer.step(menuStepName(menu, k), [&composer, k] { composer.chooseCaptionItem(k); });
        return;
    }
    const std::optional<QString> format = program.dialogs().askText(
        QStringLiteral("見出しの書式を入力してください。\n"
                       "{name} ファイル名  {folder} フォルダー名  {taken} 撮影日時\n"
                       "{date} 作成日時  {size} ファイルサイズ  {number} 表示NO\n"
                       "{camera} カメラ  {lens} レンズ  {exposure} 撮影情報\n"
                       "{width}x{height} 画素数"),
        composer.options().captionFormat, QStringLiteral("書式指定"));
    if (!format) {
        // The item's own mark went on as it was chosen; the kind in force keeps its mark.
        menu.check(composer.options().captionItem);
        return;
    }
    composer.step(menuStepName(menu, k), [&composer, k, &format] {
        composer.setCaptionFormat(*format);
        composer.chooseCaptionItem(k);
    });
    // Remembered after the step, so that restoreCaptionFormat finds this template at start-up.
    rememberCaptionFormat(*format);
}

void restoreCaptionFormat(Program& program)
{
    // When nothing was remembered, the composer keeps the template it has.
    if (const std::optional<QString> format = rememberedCaptionFormat())
        program.composer().setCaptionFormat(*format);
}

void recaptionSheet(Program& program)
{
    Composer& composer = program.composer();
    // With no edited captions, no question is asked and recaption runs without replacing them.
    bool replaceEdited = false;
    if (composer.sheet().hasEditedCaptions()) {
        const int answer = program.dialogs().ask(
            QStringLiteral("編集した見出しも付け直しますか。"),
            {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")}, 2);
        // Answer 0 replaces edited captions, 1 keeps them; 2 (キャンセル) or any other value leaves the
        // sheet as it is.
        if (answer != 0 && answer != 1)
            return;
        replaceEdited = answer == 0;
    }
    composer.recaption(replaceEdited);
}

void toggleCaptionFit(Program& program)
{
    Composer& composer = program.composer();
    // The new value is worked out from the sheet before the step, so the step sets it outright
    // instead of flipping whatever it finds when it runs.
    const bool fitted = !composer.sheet().captionsFitted();
    composer.step(program.form1().captionFitItem()->text(),
                  [&composer, fitted] { composer.setCaptionsFitted(fitted); });
}

void toggleOrderTaken(Program& program)
{
    Composer& composer = program.composer();
    // Flipped directly, with no named step around it, unlike the other handlers here.
    composer.setOrderTaken(!composer.options().orderTaken);
}

void showAllCaptions(Program& program)
{
    Composer& composer = program.composer();
    composer.step(program.form1().allCaptionsItem()->text(),
                  [&composer] { composer.showAllCaptions(); });
}

void chooseAlbumTitle(Program& program, int k)
{
    // Items 0 and 1 pick a title item by index; item 2 opens the dialog; any other index does
    // nothing.
    switch (k) {
    case 0:
    case 1: {
        Composer& composer = program.composer();
        composer.step(menuStepName(program.form1().albumTitleMenu(), k),
                      [&composer, k] { composer.chooseTitleItem(k); });
        return;
    }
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
    bool applied = false;
    // The title text is always set; the font name is tried only when the size parses to a positive
    // number and the sheet accepts it, and `applied` records whether both held.
    program.composer().step(menuStepName(program.form1().albumTitleMenu(), 2), [&] {
        sheet.setTitleText(dialog.text1()->text());
        const std::optional<float> points = titleFontPoints(dialog.combo1()->currentText());
        applied = points && sheet.setTitleFontPoints(*points) &&
                  sheet.setTitleFontName(dialog.combo2()->currentText());
    });
    // One message covers a bad size and a refused font name alike.
    if (!applied)
        program.dialogs().messageBox(QStringLiteral("指定フォントがありませんでした。"),
                                     MessageButtons::Ok);
}

void chooseCaptionBackground(Program& program, int k)
{
    SheetModel& sheet = program.sheet();
    const QString name = menuStepName(program.form1().captionBackgroundMenu(), k);
    // Item 0 sets midasicol to 1 before its step and opens the colour picker after it; item 1
    // clears midasicol after its step; other indexes change nothing.
    if (k == 0) {
        program.state().midasicol = 1;
        program.composer().step(name, [&sheet] { sheet.setCaptionsOpaque(true); });
        openColourPicker(program);
    } else if (k == 1) {
        program.composer().step(name, [&sheet] { sheet.setCaptionsOpaque(false); });
        program.state().midasicol = 0;
    }
}

void chooseCaptionFrame(Program& program, int k)
{
    SheetModel& sheet = program.sheet();
    program.composer().step(menuStepName(program.form1().captionFrameMenu(), k),
                            [&sheet, k] { sheet.setCaptionsFramed(k == 0); });
}

void chooseCaptionFontSize(Program& program, int k)
{
    SheetModel& sheet = program.sheet();
    program.composer().step(menuStepName(program.form1().captionFontSizeMenu(), k),
                            [&sheet, k] { sheet.setCaptionsFontPoints(captionFontPoints(k)); });
}

void showCaptionLooks(Program& program)
{
    Form1& form1 = program.form1();
    const CaptionLook& look = program.sheet().captionTemplate();
    form1.captionBackgroundMenu().check(look.opaque ? 0 : 1);
    form1.captionFrameMenu().check(look.framed ? 0 : 1);
    // "標準" stands for every size but the two larger ones.
    const double points = look.font.pointSizeF();
    // Exact comparisons: 14 points marks item 2, 12 marks item 1, and anything else, 10 or 11 say,
    // marks item 0.
    form1.captionFontSizeMenu().check(points == captionFontPoints(2)   ? 2
                                      : points == captionFontPoints(1) ? 1
                                                                       : 0);
}

} // namespace kumi
