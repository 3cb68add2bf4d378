// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewercommands.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/form2.h"
#include "sheet/steprules.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/stepping.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace kumi {

QString selectionNumberCaption(Program& program)
{
    return selectedNumberCaption(program.form1().selectionLabel()->caption());
}

void minimizeMainWindows(Program& program)
{
    program.form1().setWindowStateClassic(stateMinimized);
    program.form2().setWindowStateClassic(stateMinimized);
}

void enlarge(Program& program)
{
    SharedState& s = program.state();
    const auto number = selectedNumber(s.indexn2);
    if (!number) {
        program.dialogs().messageBox(QStringLiteral("拡大表示したい画像をダブルクリックして\n選択し"
                                                    "てから「１枚拡大」を実行してください。"),
                                     MessageButtons::Ok, QStringLiteral("メッセージ"));
        return;
    }
    Form3& viewer = program.form3();
    viewer.setWindowTitle(QStringLiteral("１画像拡大表示"));
    viewer.hidePicture();
    viewer.setWindowStateClassic(stateMaximized);
    minimizeMainWindows(program);
    const QString path = s.picpath(*number);
    const int turns = viewer.pictureTurns(*number);
    const int mode = s.showsindex;
    if (mode == 0) {
        viewer.applyWindowRow(0);
        viewer.applyPictureRow(0);
    } else if (mode == 2) {
        viewer.emptyPicture();
        viewer.showOwnSize(path, {}, turns);
    }
    viewer.placeLabel3();
    viewer.setNumberCaption(selectionNumberCaption(program));
    if (mode != 2) {
        // Loading leaves a stretched picture's size as it is, so the box and the fitted
        // size are known before the file is decoded, straight at that size. The box is the
        // mode's area (or the free size), never the size the last picture was fitted to,
        // or mixed portrait and landscape pictures would shrink at each enlargement.
        viewer.takeBoxForEnlarging(mode);
        viewer.fitpicture(*number);
        if (!viewer.loadFile(path, {}, turns))
            viewer.emptyPicture();
    }
    // Over the windows it covers also where nothing minimizes them (no window manager).
    viewer.show();
    viewer.bringToFront();
    viewer.showPicture();
}

void chooseDisplayMode(Program& program, int mode)
{
    program.form1().viewerSizeMenu().check(mode);
    program.state().showsindex = static_cast<std::int16_t>(mode);
    Form3& viewer = program.form3();
    viewer.hidePicture();
    viewer.setWindowTitle(QStringLiteral("１画像拡大表示"));
    viewer.applyWindowRow(mode);
    if (mode == 2) {
        viewer.takeOwnSize();
        viewer.centreOnScreen();
        viewer.update();
    } else {
        viewer.applyPictureRow(mode);
    }
    viewer.placeLabel3();
    viewer.takeBoxFromPicture();
    viewer.setFreeSizeGiven(false);
    viewer.setNumberCaption(selectionNumberCaption(program));
    viewer.showPicture();
}

void chooseNotes(Program& program, int item)
{
    program.form1().viewerNotesMenu().check(item);
    program.form3().applyNotes(item);
}

void importClipboard(Program& program)
{
    Form3& viewer = program.form3();
    viewer.hide();
    viewer.setForeignPicture(QGuiApplication::clipboard()->image());
    viewer.show();
    viewer.bringToFront();
}

} // namespace kumi
