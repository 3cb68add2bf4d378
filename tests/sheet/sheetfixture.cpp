// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

namespace kumi::test {

// Settings are written before the start, so the program starts with the defaults that the places
// in lay assume.
SheetFixture::SheetFixture()
{
    writeDefaultSettings(m_dir.path());
    m_started = startProgram(m_dir.path());
}

SheetPiece SheetFixture::lay(int n, bool withCaption, const QImage& bitmap)
{
    // Through the sheet model, as the layout step lays a picture.
    SheetModel& sheet = program().sheet();
    // Slots step 1200 twips to the right, so slot 1 is at 210 and slot 2 at 1410. Each is 1080 x
    // 810 with its top at 720.
    const double left = 210 + (n - 1) * 1200;
    const QString path = QStringLiteral("/pictures/%1.jpg").arg(n);
    // If the model refuses the slot, nothing else changes and an empty piece is returned.
    if (!sheet.addSlot(n, path, bitmap, {left, 720, 1080, 810}))
        return {};
    if (withCaption)
        sheet.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n), {left, 440});
    // The program's state learns the path too, and maxid only ever rises.
    program().state().picpath.set(n, path);
    program().state().maxid = std::max<std::int16_t>(program().state().maxid, std::int16_t(n));
    return test::imagex(program().form2(), n);
}

void SheetFixture::layPictures(int count)
{
    for (int n = 1; n <= count; ++n)
        lay(n);
}

void SheetFixture::select(int n)
{
    // The move target is cleared first, so the refresh shows a plain selection.
    program().state().movetarget = 0;
    program().sheet().setSelection(n);
    program().refreshSelection();
}

} // namespace kumi::test
