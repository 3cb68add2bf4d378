// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layoutmenus.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
#include "layout/historymenu.h"
#include "sheet/sheetmodel.h"
#include "toolkit/value.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace kumi {

namespace {

// The size boxes' numbers: a box that holds no number counts as 0.
double boxNumber(const QLineEdit* box)
{
    return parseNumber(box->text()).value_or(0);
}

// The operation window's layout menus, caption menus and size boxes show the composer's
// options.
void showOptions(Program& program)
{
    Form1& f1 = program.form1();
    const LayoutOptions& options = program.composer().options();
    f1.pictureSizeMenu().check(options.sizeItem);
    f1.sheetWidthMenu().check(options.widthRule);
    // Only a marked item shows a mark, as in the groups.
    f1.justifyItem()->setCheckable(options.justified);
    f1.justifyItem()->setChecked(options.justified);
    f1.spacingMenu().check(options.spacing);
    f1.pictureFrameMenu().check(options.pictureFramed ? 1 : 0);
    f1.captionKindMenu().check(options.captionItem);
    // As the menu groups' items: only a marked item shows a mark, the others no empty box.
    const auto mark = [](QAction* item, bool on) {
        item->setCheckable(on);
        item->setChecked(on);
    };
    mark(f1.captionFitItem(), program.sheet().captionsFitted());
    mark(f1.orderTakenItem(), options.orderTaken);
    // Captions are made again only of a kind that makes them, and never during a layout.
    f1.recaptionItem()->setEnabled(options.captionKind != 0 && !program.composer().isLaying());
    f1.albumTitleMenu().check(options.titleItem);
    f1.confirmBox()->setChecked(options.confirmEach);
    // A box is rewritten only when it says another number: what is being typed stays.
    const auto show = [](QLineEdit* box, double value) {
        if (boxNumber(box) != value)
            box->setText(QString::number(value));
    };
    show(f1.widthBox(), options.width);
    show(f1.heightBox(), options.height);
}

} // namespace

void installLayoutMenus(Program& program)
{
    Form1& f1 = program.form1();
    Composer& composer = program.composer();
    f1.onMenu(f1.pictureSizeMenu(), [&composer](int i) { composer.choosePictureSizeItem(i); });
    f1.onMenu(f1.sheetWidthMenu(), [&composer, &f1](int i) {
        composer.step(menuStepName(f1.sheetWidthMenu(), i),
                      [&composer, i] { composer.chooseSheetWidth(i); });
    });
    f1.onMenu(f1.justifyItem(), [&composer, &f1] {
        // The item's mark is the composer's: the choice turns what the options say.
        const bool justified = !composer.options().justified;
        composer.step(f1.justifyItem()->text(),
                      [&composer, justified] { composer.chooseJustified(justified); });
    });
    f1.onMenu(f1.layAgainItem(), [&composer, &f1] {
        composer.step(f1.layAgainItem()->text(), [&composer] { composer.layAgain(); });
    });
    f1.onMenu(f1.spacingMenu(), [&composer](int i) { composer.chooseSpacing(i); });
    f1.onMenu(f1.pictureFrameMenu(), [&composer, &f1](int i) {
        composer.step(menuStepName(f1.pictureFrameMenu(), i),
                      [&composer, i] { composer.choosePictureFrame(i != 0); });
    });
    // Each box writes its own number: a box shown afresh does not write the other's old one.
    QObject::connect(f1.widthBox(), &QLineEdit::textChanged, &f1, [&program] {
        Composer& c = program.composer();
        c.setPictureSize(boxNumber(program.form1().widthBox()), c.options().height);
    });
    QObject::connect(f1.heightBox(), &QLineEdit::textChanged, &f1, [&program] {
        Composer& c = program.composer();
        c.setPictureSize(c.options().width, boxNumber(program.form1().heightBox()));
    });
    QObject::connect(f1.confirmBox(), &QCheckBox::toggled, &composer,
                     [&composer](bool checked) { composer.setConfirmEach(checked); });
    QObject::connect(&composer, &Composer::optionsChanged, &f1,
                     [&program] { showOptions(program); });
    // Only this window's own item: a layout that ends as the program ends must not bring the
    // window back.
    QObject::connect(&composer, &Composer::layingChanged, &f1, [&f1, &composer](bool laying) {
        f1.recaptionItem()->setEnabled(composer.options().captionKind != 0 && !laying);
    });

    showOptions(program);
}

} // namespace kumi
