// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layoutmenus.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/nextslot.h"
#include "sheet/sheetmodel.h"
#include "toolkit/screen.h"

#include <QLineEdit>

#include <array>

namespace kumi {

namespace {

struct PictureSize
{
    int width;
    int height;
};

// All in the proportions 4 : 3, in twips.
constexpr std::array<PictureSize, 8> pictureSizes{{{2000, 1500},
                                                   {2800, 2100},
                                                   {3600, 2700},
                                                   {4800, 3600},
                                                   {7200, 5400},
                                                   {9600, 7200},
                                                   {10800, 8100},
                                                   {12000, 9000}}};

void choosePictureSize(Program& program, int index)
{
    Form1& f1 = program.form1();
    f1.pictureSizeMenu().check(index);
    if (index < 0 || index >= int(pictureSizes.size()))
        return;
    f1.widthBox()->setText(QString::number(pictureSizes[index].width));
    f1.heightBox()->setText(QString::number(pictureSizes[index].height));
}

void chooseSheetWidth(Program& program, int index)
{
    program.form1().sheetWidthMenu().check(index);
    SheetModel& sheet = program.sheet();
    sheet.setSize({sheetWidthFor(index, screenTwips().width), sheet.size().height()});
    program.state().sw = sheet.size().width();
}

void chooseSpacing(Program& program, int index)
{
    program.form1().spacingMenu().check(index);
    program.state().kankaku = static_cast<std::int16_t>(index);
}

void choosePictureFrame(Program& program, int index)
{
    program.form1().pictureFrameMenu().check(index);
    // New slots and captions copy their template's frame; those on the sheet keep theirs.
    // The preview and the single-picture view follow the slot template's.
    program.sheet().setSlotTemplateFramed(index != 0);
    program.sheet().setTemplateFramed(index != 0);
}

} // namespace

void installLayoutMenus(Program& program)
{
    Form1& f1 = program.form1();
    f1.onMenu(f1.pictureSizeMenu(), [&program](int i) { choosePictureSize(program, i); });
    f1.onMenu(f1.sheetWidthMenu(), [&program](int i) { chooseSheetWidth(program, i); });
    f1.onMenu(f1.spacingMenu(), [&program](int i) { chooseSpacing(program, i); });
    f1.onMenu(f1.pictureFrameMenu(), [&program](int i) { choosePictureFrame(program, i); });
}

} // namespace kumi
