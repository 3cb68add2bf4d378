// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/form1.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "testutils.h"

#include <memory>

namespace kumi::test {

// A started program with two pictures (a.jpg a landscape, b.jpg a portrait) laid with
// caption kind `labelno` on a shown sheet window, the operation window hidden.
inline std::unique_ptr<ProgramFixture> twoPictureSheet(int labelno = 1)
{
    auto sheet = std::make_unique<ProgramFixture>();
    // A failure to choose is recorded by the test already.
    sheet->choose(QStringLiteral("m21(0)"));
    sheet->program().composer().chooseCaptionItem(labelno);
    writePicture(sheet->dir.path(), QStringLiteral("a.jpg"), {400, 300});
    writePicture(sheet->dir.path(), QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
    layFiles(sheet->program(), sheet->dir.path(),
             {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    sheet->form1().hide();
    // Clear of the operation window, so that drops find the sheet window's controls.
    sheet->form2().move(300, 150);
    return sheet;
}

} // namespace kumi::test
