// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>

namespace kumi {

class Form2;
class SheetHistory;

// Puts the sheet at `leftTop` (twips) in the sheet window, as a step of `history` named
// `name` that puts it back where it was. The sheet's place is the window's, not the
// document's, but the user moved it and may want it back. Steps with the same non-empty
// `mergeKey` in a row are one.
void placeSheetAsStep(SheetHistory& history, Form2& form2, QPointF leftTop, const QString& name,
                      const QString& mergeKey = {});

} // namespace kumi
