// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewerfixture.h"

#include "app/form1.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QColor>

namespace kumi::test {

Form3& ViewerSheet::viewer()
{
    return program().form3();
}

QString ViewerSheet::path(int number) const
{
    // Uses the same naming as makeSheet, so picture n's file is picture<n>.jpg in the sheet's
    // folder.
    return dir.filePath(QStringLiteral("picture%1.jpg").arg(number));
}

std::unique_ptr<ViewerSheet> makeSheet(int count, QSize filePixels)
{
    auto sheet = std::make_unique<ViewerSheet>();
    sheet->started = startProgramWithDefaults(sheet->dir.path());
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        names.append(QStringLiteral("picture%1.jpg").arg(n));
        // The hue moves on by 37 degrees for each picture, so neighbouring pictures differ in
        // colour: picture 1 gets 37, and picture 10 gets 370 mod 360 = 10.
        writePicture(sheet->dir.path(), names.last(), filePixels,
                     QColor::fromHsv((n * 37) % 360, 200, 220));
    }
    test::layFiles(sheet->program(), sheet->dir.path(), names);
    return sheet;
}

void selectPicture(Program& program, int number)
{
    program.form2().selectPicture(number);
}

void clearSelection(Program& program)
{
    // Sets the sheet's selection to 0, then calls refreshSelection so that the program is updated
    // from the changed sheet.
    program.sheet().setSelection(0);
    program.refreshSelection();
}

} // namespace kumi::test
