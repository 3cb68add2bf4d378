// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/sheetmodel.h"

#include <QColor>

namespace kumi {

// Empties `sheet` and gives it the looks the sheet window is drawn with: the slot
// template's place, the caption template's look, the album title "アルバム一覧表示"
// hidden, centred on the window and 50 twips from its top, and `background` as the
// sheet's colour. Needs no window: the command line starts its sheet here, and the sheet
// window's own controls are made to the same design.
void designSheet(SheetModel& sheet, const QColor& background);

} // namespace kumi
