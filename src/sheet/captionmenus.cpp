#include "sheet/captionmenus.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/captionrules.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/form6.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace kumi {

namespace {

constexpr int hideAllKind = 6;

// Calls `apply` with every caption 1 to maxid that exists.
void forCaptions(Program& program, const std::function<void(Label&)>& apply)
{
    Form2& sheet = program.form2();
    for (int n = 1; n <= program.state().maxid; ++n)
        if (Label* caption = sheet.labelx(n))
            apply(*caption);
}

void markTitleNone(Program& program)
{
    // Only "無し" and "有り" take part in the marks; "表示内容設定" never carries one.
    program.form1().menuGroup(QStringLiteral("al11")).check(0);
}

} // namespace

void forTemplateAndCaptions(Program& program, const std::function<void(Label&)>& apply)
{
    if (Label* model = program.form2().labelx(0))
        apply(*model);
    forCaptions(program, apply);
}

void chooseCaptionKind(Program& program, int k)
{
    program.form1().menuGroup(QStringLiteral("m11")).check(k);
    program.state().labelno = static_cast<std::int16_t>(k);
    if (k != hideAllKind)
        return;
    forCaptions(program, [](Label& caption) { caption.hide(); });
    program.form2().label1()->hide();
    program.state().labelno = 0;
    markTitleNone(program);
}

void showAllCaptions(Program& program)
{
    forCaptions(program, [](Label& caption) { caption.show(); });
    MenuGroup& kinds = program.form1().menuGroup(QStringLiteral("m11"));
    if (kinds.checkedIndex() == hideAllKind) {
        kinds.check(1);
        program.state().labelno = 1;
    }
    program.form2().label1()->show();
}

void chooseAlbumTitle(Program& program, int k)
{
    Label* title = program.form2().label1();
    switch (k) {
    case 0:
        program.form1().menuGroup(QStringLiteral("al11")).check(0);
        title->hide();
        return;
    case 1:
        program.form1().menuGroup(QStringLiteral("al11")).check(1);
        title->show();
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
    Label* title = program.form2().label1();
    title->setCaption(dialog.text1()->text());
    const std::optional<float> points = titleFontPoints(dialog.combo1()->currentText());
    const bool applied =
        points && title->setFontSize(*points) && title->setFontName(dialog.combo2()->currentText());
    if (!applied)
        program.dialogs().messageBox(QStringLiteral("指定フォントがありませんでした。"),
                                     MessageButtons::Ok);
}

void chooseCaptionBackground(Program& program, int k)
{
    program.form1().menuGroup(QStringLiteral("m121")).check(k);
    if (k == 0) {
        program.state().midasicol = 1;
        forTemplateAndCaptions(program, [](Label& caption) { caption.setBackStyle(1); });
        openColourPicker(program);
    } else if (k == 1) {
        forTemplateAndCaptions(program, [](Label& caption) { caption.setBackStyle(0); });
        program.state().midasicol = 0;
    }
}

void chooseCaptionFrame(Program& program, int k)
{
    program.form1().menuGroup(QStringLiteral("m131")).check(k);
    const int style = k == 0 ? 1 : 0;
    forTemplateAndCaptions(program, [style](Label& caption) { caption.setBorderStyle(style); });
}

void chooseCaptionFontSize(Program& program, int k)
{
    program.form1().menuGroup(QStringLiteral("m141")).check(k);
    const double points = captionFontPoints(k);
    forTemplateAndCaptions(program, [points](Label& caption) { caption.setFontSize(points); });
}

} // namespace kumi
