// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetdesign.h"

#include "toolkit/colors.h"
#include "toolkit/fonts.h"
#include "toolkit/units.h"

namespace kumi {

namespace {

// The sheet window's outer width and its font, in which a caption is written.
constexpr double sheetWindowWidth = 9900;
const QString gothic = QStringLiteral("ＭＳ ゴシック");

} // namespace

void designSheet(SheetModel& sheet, const QColor& background)
{
    sheet.eraseAll();
    sheet.setBackground(fromQColor(background));
    sheet.setSlotTemplateFramed(false);
    sheet.setSlotTemplatePlace({15, 720, 75, 1095});
    const CaptionLook look{windowsFont(gothic, 9.75), true, 0x8000000F, 0x80000012, false};
    sheet.setCaptionTemplate(look);
    SheetCaption title{0, QStringLiteral("アルバム一覧表示"), {}, look, false};
    title.look.font = windowsFont(gothic, 18, true);
    // Centred on the window, a half twip going to the even neighbour.
    const double width = sheet.captionSize(title).width();
    title.place = {double(toInt16((sheetWindowWidth - width) / 2).value_or(0)), 50};
    sheet.setTitle(title);
}

} // namespace kumi
