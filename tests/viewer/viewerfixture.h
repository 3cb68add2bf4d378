// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testutils.h"

#include <QSize>
#include <QTemporaryDir>

#include <memory>

namespace kumi {
class Form3;
}

namespace kumi::test {

// A started program with pictures 1 to `count` laid on the sheet by the layout step: each
// a file of its own colour in a temporary folder.
struct ViewerSheet
{
    QTemporaryDir dir;
    std::unique_ptr<StartedProgram> started;

    Program& program() { return *started->program; }
    ScriptedDialogs& dialogs() { return *started->dialogs; }
    Form3& viewer();
    QString path(int number) const;
};

// 3 : 2 files of 600 x 400 pixels, laid at the default height of 3600 twips in their own
// proportions: slot bitmaps of 360 x 240 pixels.
inline const QSize fixtureFilePixels(600, 400);
inline const QSize fixtureSlotPixels(360, 240);

std::unique_ptr<ViewerSheet> makeSheet(int count, QSize filePixels = fixtureFilePixels);
// Makes picture `number` the selection, as a double click on the sheet does.
void selectPicture(Program& program, int number);
// Clears the selection.
void clearSelection(Program& program);

} // namespace kumi::test
