// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/clipboard.h"

#include "app/form1.h"
#include "app/program.h"
#include "picture/picture.h"
#include "picture/quarterturn.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"
#include "viewer/form3.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

namespace kumi {

namespace {

// Clears the clipboard and puts `picture` on it; a missing picture leaves it empty.
void putPicture(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!picture.isNull())
        clipboard->setImage(picture);
}

QImage selectedPicture(Program& program)
{
    const Value& selection = program.state().indexn2;
    if (selection.isEmptyText())
        return {};
    const std::optional<double> number = selection.toNumber();
    const std::optional<std::int16_t> n = number ? toInt16(*number) : std::nullopt;
    const SheetSlot* slot = n ? program.sheet().slot(*n) : nullptr;
    if (!slot)
        return {};
    // The picture as its file holds it, not the bitmap redrawn at the slot's size.
    if (const auto whole = loadPicture(slot->path))
        return turnedClockwise(*whole, slot->turns);
    return slot->bitmap;
}

void liftSheetWindow(Program& program)
{
    Form2& form2 = program.form2();
    if (form2.windowStateClassic() == stateMaximized) {
        const ScreenTwips screen = screenTwips();
        form2.setWindowStateClassic(stateNormal);
        form2.setOuterTwips(screen.width, screen.height - 1);
        form2.placeTwips(0, form2.topTwips());
    }
    form2.placeTwips(form2.leftTwips(), 0);
    form2.placeTwips(form2.leftTwips(), form2.topTwips() - 400);
    // The box is modal: while it is shown, the window system settles the lifted window (a
    // platform may nudge a window above the screen's top), and the user copies the screen
    // only after OK.
    program.dialogs().messageBox(
        QStringLiteral(
            "表示中の画面の画像一覧表をクリップボードに取込みますので OK をクリックした後に") +
            QLatin1Char('\n') +
            QStringLiteral("「Alt」キーと「PrintScreen」キーを同時に押して下さい。"),
        MessageButtons::Ok);
    if (form2.isVisible())
        form2.activateWindow();
    form2.timer1()->start();
}

} // namespace

void clip11(Program& program, int index)
{
    program.form1().clipboardMenu().check(index);
    switch (index) {
    case 0:
        putPicture(selectedPicture(program));
        break;
    case 1:
        // The picture as its file holds it, not as the viewer happens to draw it.
        putPicture(program.form3().fullPicture());
        break;
    case 2:
        liftSheetWindow(program);
        break;
    default:
        break;
    }
}

} // namespace kumi
