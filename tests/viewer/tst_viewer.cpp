// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewerfixture.h"

#include "app/form1.h"
#include "picture/picture.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/rubberoverlay.h"
#include "viewer/viewermouse.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "layout/layoutstep.h"
#include "toolkit/dialogs.h"

using namespace kumi;
using namespace kumi::test;

namespace {

// The test screen: 1024 x 768 pixels, 15360 x 11520 twips.
constexpr double screenW = 15360;
// At the 15 twips per pixel that the tests use, 1024 x 768 pixels give 15360 x 11520 twips, so
// screenH is 0.75 of screenW; the full-screen mode areas below rely on that.
constexpr double screenH = 11520;

// The proportions the viewer takes from the 600 x 400 files' own size (in hundredths of a
// millimetre).
double slotRatio()
{
    // The ratio comes from the converted size rather than from 400 / 600, so any rounding in the
    // pixel-to-himetric conversion is carried into every expected height built from it.
    const QSize own = himetricFromPixels(fixtureFilePixels);
    return double(own.height()) / own.width();
}

// The viewer is enlarged through the operation window's button named Command8, as a click on it
// would do, so the tests go through the same handler as a user.
void enlargeSelected(Program& program)
{
    test::pressOperationButton(program, QStringLiteral("Command8"));
}

// The label is looked up by name on each call, so a test reads the caption as it stands at that
// moment and not as it was when enlarged.
QString caption(Form3& viewer, const char* label)
{
    return viewer.label(QString::fromLatin1(label))->caption();
}

// Left and top must match exactly, but width and height may differ by less than a thousandth of a
// twip, because fitted sizes are products with a non-integral ratio.
void compareRect(const TwipsRect& actual, const QRectF& expected)
{
    QCOMPARE(actual.left, expected.left());
    QCOMPARE(actual.top, expected.top());
    QVERIFY2(qAbs(actual.width - expected.width()) < 0.001,
             qPrintable(QString::number(actual.width)));
    QVERIFY2(qAbs(actual.height - expected.height()) < 0.001,
             qPrintable(QString::number(actual.height)));
}

// A mouse event as the window system delivers it: to the viewer's window, at the point of
// `widget`; a move carries the buttons pressed before it.
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons,
               QPoint pixels)
{
    // Events go to the top-level window's QWindow, not to the widget, so the window's own dispatch
    // picks the widget under the point, as it would for real input.
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // For example, a point (100, 100) in a picture placed at pixel (50, 40) of the viewer is
    // delivered at (150, 140) of the window.
    const QPoint at = widget->mapTo(top, pixels);
    // A press is preceded by a move to the same point, so the pointer is already over the target
    // when the button goes down.
    if (type == QEvent::MouseButtonPress) {
        QTest::mouseMove(window, at);
        QTest::mousePress(window, button, {}, at);
    } else if (type == QEvent::MouseMove) {
        QTest::mouseMove(window, at);
    } else {
        QTest::mouseRelease(window, button, {}, at);
    }
}

// A press of `button` at a point of `widget`, and its release there.
void clickAt(QWidget* widget, Qt::MouseButton button, QPoint pixels)
{
    // The release is sent at the same point as the press, so the viewer sees a click that did not
    // move, unlike a drag.
    sendMouse(widget, QEvent::MouseButtonPress, button, button, pixels);
    sendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, pixels);
}

} // namespace

// Each slot builds its own sheet through makeSheet or MixedSheet, so no state carries over from
// one test to the next; the _data slots feed the rows of the slot with the same name.
class TestViewer : public QObject
{
    Q_OBJECT
private slots:
    void enlargeWithoutSelectionAsksForOne();
    void eachDisplayModeThenEnlarging_data();
    void eachDisplayModeThenEnlarging();
    void choosingAModeLeavesAHiddenViewerHidden();
    void enlargingAFileErasedFromDiskShowsNothing_data();
    void enlargingAFileErasedFromDiskShowsNothing();
    void notesDisplay_data();
    void notesDisplay();
    void steppingReadsTheNumberBack();
    void steppingStopsAtBothEnds_data();
    void steppingStopsAtBothEnds();
    void middleButtonAndMovedClickDoNotStep();
    void steppingOverAnErasedNumber_data();
    void steppingOverAnErasedNumber();
    void erasedLastFileEndsSteppingWithItsMessage();
    void leftDragMovesThePicture_data();
    void leftDragMovesThePicture();
    void rightDragGivesAFreeSize_data();
    void rightDragGivesAFreeSize();
    void freeSizeBecomesTheFrameOfMode5();
    void rubberRectanglesInvertAndRestore();
    void escapeMinimizesAndRestoresTheOperationWindow();
    void clipboardPictureComesIntoTheViewer();
    void enlargingInTurnKeepsTheModesBox_data();
    void enlargingInTurnKeepsTheModesBox();
    void equalSpacingKeepsAPortraitUpright();
    void ownSizeModeSetsTheWindowStateOnce();
    void windowsOverTheViewerArePainted_data();
    void windowsOverTheViewerArePainted();
};

// With two pictures laid but none selected, enlarging must give exactly one message box and leave
// the viewer hidden and the operation window in its normal state.
void TestViewer::enlargeWithoutSelectionAsksForOne()
{
    auto sheet = makeSheet(2);
    enlargeSelected(sheet->program());
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text,
             QStringLiteral("拡大表示したい画像をダブルクリックして\n選択してから「１枚拡大」を実行"
                            "してください。"));
    QCOMPARE(sheet->dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    // The viewer stays hidden and the operation window is not minimized, because the message
    // replaces the enlargement entirely.
    QVERIFY(!sheet->viewer().isVisible());
    QCOMPARE(sheet->program().form1().windowStateClassic(), stateNormal);
}

void TestViewer::eachDisplayModeThenEnlarging_data()
{
    // Each row holds the picture's rectangle right after the mode is chosen (modePicture) and
    // after a further enlargement (fitted), both in twips.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("windowState");
    QTest::addColumn<QRectF>("modePicture");
    QTest::addColumn<QRectF>("fitted");

    // The 4 : 3 areas use 0.75 for the rectangle the mode sets up, while the fitted rectangles use
    // r, the file's own shape, for the same width.
    const double r = slotRatio();
    // Own size of the 600 x 400 file with the single-line border, centred.
    const double ownW = (600 + 2) * 15.0;
    // Own size with a one-pixel border on each side: 602 x 402 pixels give 9030 x 6030 twips,
    // centred at (15360 - 9030) / 2 = 3165 and (11520 - 6030) / 2 = 2745.
    const double ownH = (400 + 2) * 15.0;
    const QRectF own((screenW - ownW) / 2, (screenH - ownH) / 2, ownW, ownH);
    // Mode 3's area is 15360 - 2200 = 13160 twips wide, starting at 1100 (half of 2200); its 4 : 3
    // height is 9870.
    const double middle = screenW - 2200;
    // Mode 4's area is 15360 - 5000 = 10360 twips wide, starting at 2500; its 4 : 3 height is
    // 7770.
    const double small = screenW - 5000;
    // Only mode 0 expects the normal window state; every other mode expects it maximized.
    QTest::newRow("0") << 0 << int(stateNormal) << QRectF(0, 0, screenW, 0.75 * screenW)
                       << QRectF(0, 0, screenW, r * screenW);
    QTest::newRow("1") << 1 << int(stateMaximized) << QRectF(0, 0, screenW, 0.75 * screenW)
                       << QRectF(0, 0, screenW, r * screenW);
    // In mode 2 the picture keeps its own size, so it is the same centred rectangle before and
    // after the next enlargement.
    QTest::newRow("2") << 2 << int(stateMaximized) << own << own;
    QTest::newRow("3") << 3 << int(stateMaximized) << QRectF(1100, 850, middle, 0.75 * middle)
                       << QRectF(1100, 850, middle, r * middle);
    QTest::newRow("4") << 4 << int(stateMaximized) << QRectF(2500, 1500, small, 0.75 * small)
                       << QRectF(2500, 1500, small, r * small);
    QTest::newRow("5") << 5 << int(stateMaximized) << QRectF(0, 0, screenW, 0.75 * screenW)
                       << QRectF(0, 0, screenW, r * screenW);
}

// The picture is enlarged once, the mode is changed while it is on show, and then a second picture
// is enlarged in that mode; both steps are checked against the row.
void TestViewer::eachDisplayModeThenEnlarging()
{
    QFETCH(int, mode);
    QFETCH(int, windowState);
    QFETCH(QRectF, modePicture);
    QFETCH(QRectF, fitted);
    auto sheet = makeSheet(3);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    // A picture on show first, so that mode 2 has one to show at its own size.
    selectPicture(program, 2);
    enlargeSelected(program);
    QCOMPARE(viewer.shownPath(), sheet->path(2));

    // Choosing the mode must update the program state, the checked item of the shows11 menu group
    // and the viewer's window state, all to the same index.
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    QCOMPARE(program.state().showsindex, mode);
    QCOMPARE(program.form1().menuGroup(QStringLiteral("shows11")).checkedIndex(), mode);
    QCOMPARE(viewer.windowStateClassic(), windowState);
    // Right after the mode is chosen, the picture takes the mode's whole 4 : 3 area, not yet its
    // own shape.
    compareRect(twipsGeometry(viewer.image1()), modePicture);
    // The box is the picture's size now.
    QCOMPARE(program.state().pwidth3, qRound(modePicture.width()));
    QCOMPARE(program.state().pheight3, qRound(modePicture.height()));
    // The number label is written as "  N0. " followed by the number when a picture is enlarged;
    // the steps tested further down use the other form "  NO." with no space.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 2"));

    selectPicture(program, 3);
    enlargeSelected(program);
    QVERIFY(viewer.isVisible());
    QVERIFY(!viewer.image1()->isHidden());
    QCOMPARE(viewer.windowStateClassic(), windowState);
    // Enlarging minimizes both the operation window and the sheet window.
    QCOMPARE(program.form1().windowStateClassic(), stateMinimized);
    QCOMPARE(program.form2().windowStateClassic(), stateMinimized);
    QCOMPARE(viewer.windowTitle(), QStringLiteral("１画像拡大表示"));
    compareRect(twipsGeometry(viewer.image1()), fitted);
    QCOMPARE(viewer.shownPath(), sheet->path(3));
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 3"));
    // Label3 sits at the picture's left edge, 200 twips above its top, so it follows the fitted
    // rectangle.
    const TwipsRect label3 = twipsGeometry(viewer.label(QStringLiteral("Label3")));
    QCOMPARE(label3.left, fitted.left());
    QCOMPARE(label3.top, fitted.top() - 200);
    // Decoded straight at the size shown (inside the border), or whole at its own size.
    const QSize decoded = viewer.image1()->picture().size();
    if (mode == 2)
        QCOMPARE(decoded, fixtureFilePixels);
    else
        QCOMPARE(decoded, viewer.image1()->size() - QSize(2, 2));
    // Borderless, and a tool window has no taskbar button.
    QVERIFY(viewer.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(viewer.windowFlags().testFlag(Qt::Tool));
    // Mode 0 leaves the window in its normal state, placed 20 pixels above the screen's top; the
    // maximized modes cover exactly 1024 x 768 from the origin.
    if (mode == 0)
        QCOMPARE(viewer.geometry(), QRect(0, -20, 1024, 768));
    else
        QCOMPARE(viewer.geometry(), QRect(0, 0, 1024, 768));
}

// Choosing a mode with nothing enlarged must not show the viewer, though the window state is still
// set to the mode's value.
void TestViewer::choosingAModeLeavesAHiddenViewerHidden()
{
    auto sheet = makeSheet(1);
    trigger(sheet->program(), QStringLiteral("shows11(3)"));
    QVERIFY(!sheet->viewer().isVisible());
    QCOMPARE(sheet->viewer().windowStateClassic(), stateMaximized);
    // Without a selection the number label holds no number.
    QCOMPARE(caption(sheet->viewer(), "Label3"), QStringLiteral("  N0. "));
    QVERIFY(!sheet->viewer().shownNumber());
}

void TestViewer::enlargingAFileErasedFromDiskShowsNothing_data()
{
    // Each row names the mode chosen before the file of number 2 is removed from disk.
    QTest::addColumn<int>("mode");
    QTest::newRow("fitted") << 3;
    QTest::newRow("own size") << 2;
}

// A first enlargement puts picture 1 on show, so the test can check that it does not stay on show
// once the missing file is enlarged.
void TestViewer::enlargingAFileErasedFromDiskShowsNothing()
{
    QFETCH(int, mode);
    auto sheet = makeSheet(3);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 1);
    enlargeSelected(program);
    QVERIFY(!viewer.image1()->picture().isNull());
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    // The file is removed after its slot was laid, so the sheet still lists number 2 while reading
    // it fails.
    QVERIFY(QFile::remove(sheet->path(2)));
    selectPicture(program, 2);
    enlargeSelected(program);
    // No picture of another number stays on show under this one.
    QVERIFY(viewer.isVisible());
    // The picture is cleared and the shown path is emptied, but the number label still gives 2 and
    // no message box appears.
    QVERIFY(viewer.image1()->picture().isNull());
    QVERIFY(viewer.shownPath().isEmpty());
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 2"));
    QVERIFY(sheet->dialogs().boxes.isEmpty());
    // Stepping on from there works as ever.
    clickAt(viewer.client(), Qt::LeftButton, QPoint(1010, 760));
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.3"));
    QCOMPARE(viewer.shownPath(), sheet->path(3));
}

void TestViewer::notesDisplay_data()
{
    // item is the index of the m731 menu group; readouts says whether the five readout labels are
    // shown, number whether Label3 is.
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("readouts");
    QTest::addColumn<bool>("number");

    // Item 0 hides every label, item 1 shows them all, and item 2 shows only the number.
    QTest::newRow("備考無") << 0 << false << false;
    QTest::newRow("備考有") << 1 << true << true;
    QTest::newRow("画像NOのみ") << 2 << false << true;
}

void TestViewer::notesDisplay()
{
    QFETCH(int, item);
    QFETCH(bool, readouts);
    QFETCH(bool, number);
    auto sheet = makeSheet(1);
    // From another item first, so that every label has to change.
    trigger(sheet->program(), QStringLiteral("m731(%1)").arg(item == 1 ? 0 : 1));
    trigger(sheet->program(), QStringLiteral("m731(%1)").arg(item));
    QCOMPARE(sheet->program().form1().menuGroup(QStringLiteral("m731")).checkedIndex(), item);
    // Label1, Label2, Label5, Label6 and Label9 are shown or hidden together.
    for (const char* name : {"Label1", "Label2", "Label5", "Label6", "Label9"})
        QCOMPARE(!sheet->viewer().label(QString::fromLatin1(name))->isHidden(), readouts);
    QCOMPARE(!sheet->viewer().label(QStringLiteral("Label3"))->isHidden(), number);
}

// Ten pictures give room to step both ways from 7 without reaching either end.
void TestViewer::steppingReadsTheNumberBack()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 7);
    enlargeSelected(program);
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 7"));
    // A press on the window below the picture.
    const QPoint surface(500, 740);
    clickAt(viewer.client(), Qt::LeftButton, surface);
    // A left click steps forward, from 7 to 8 and then to 9, and a right click steps back; every
    // step also changes the shown file.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.8"));
    QCOMPARE(viewer.shownPath(), sheet->path(8));
    clickAt(viewer.client(), Qt::LeftButton, surface);
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.9"));
    QCOMPARE(viewer.shownPath(), sheet->path(9));
    clickAt(viewer.client(), Qt::RightButton, surface);
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.8"));
    // A click on the picture steps too.
    clickAt(viewer.image1(), Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.9"));
    QVERIFY(!viewer.image1()->isHidden());
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

void TestViewer::steppingStopsAtBothEnds_data()
{
    // selected is the number enlarged first; button is the step direction (left forward, right
    // back); message is the text the boundary gives.
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message");

    // Stepping forward from number 10 of 10, and back from number 1, each hit a boundary.
    QTest::newRow("forward from the last")
        << 10 << int(Qt::LeftButton) << QStringLiteral("最後の画像です。");
    QTest::newRow("backward from the first")
        << 1 << int(Qt::RightButton) << QStringLiteral("最初の画像です。これ以上戻れません。");
}

void TestViewer::steppingStopsAtBothEnds()
{
    QFETCH(int, selected);
    QFETCH(int, button);
    QFETCH(QString, message);
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, selected);
    enlargeSelected(program);
    // The operation and sheet windows come back, then the step minimizes them again
    // before its message.
    program.form1().setWindowStateClassic(stateNormal);
    program.form2().setWindowStateClassic(stateNormal);
    // -1 stays if no box opens; otherwise the callback stores the operation window's state times
    // ten plus the sheet window's, so one integer holds both states as they were when the box
    // opened.
    int mainStates = -1;
    sheet->dialogs().onBox = [&](const RecordedBox&) {
        mainStates =
            program.form1().windowStateClassic() * 10 + program.form2().windowStateClassic();
    };
    clickAt(viewer.client(), Qt::MouseButton(button), QPoint(500, 740));
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text, message);
    QCOMPARE(sheet->dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    // Both windows must be minimized at the moment the message box opens, not just afterwards.
    QCOMPARE(mainStates, stateMinimized * 10 + stateMinimized);
    // The viewer keeps its picture and number.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. %1").arg(selected));
    QCOMPARE(viewer.shownPath(), sheet->path(selected));
    QVERIFY(!viewer.image1()->isHidden());
}

// Picture 5 is in the middle of ten, so any step would change the caption and show that it
// happened.
void TestViewer::middleButtonAndMovedClickDoNotStep()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 5);
    enlargeSelected(program);
    // Middle-button clicks, on the surface or on the picture, must not step.
    clickAt(viewer.client(), Qt::MiddleButton, QPoint(500, 740));
    clickAt(viewer.image1(), Qt::MiddleButton, QPoint(100, 100));
    // The left button goes down at (100, 100) and comes up 30 pixels right and 10 down, so it is a
    // moved click and not a plain one.
    sendMouse(viewer.image1(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
              QPoint(100, 100));
    sendMouse(viewer.image1(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
              QPoint(130, 110));
    // A press on a label is no press on the window surface.
    Label* readout = viewer.label(QStringLiteral("Label9"));
    readout->show();
    clickAt(readout, Qt::LeftButton, QPoint(2, 2));
    // After all four gestures the number, the file and the empty box list are as they were after
    // enlarging 5.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 5"));
    QCOMPARE(viewer.shownPath(), sheet->path(5));
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

void TestViewer::steppingOverAnErasedNumber_data()
{
    // fileGone picks whether the file is removed from disk or the slot is erased from the sheet;
    // direction is +1 or -1 from picture 7; shown is the number expected after one step.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fileGone"); // else the slot was erased from the sheet
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("shown");

    // With the slot erased, mode 2 still shows number 8; modes 0, 3 and 5 skip to 9; going back
    // from 7 skips 6 and lands on 5.
    QTest::newRow("slot erased, mode 2 shows it under its own number") << 2 << false << 1 << 8;
    QTest::newRow("slot erased, mode 0 passes over it") << 0 << false << 1 << 9;
    QTest::newRow("slot erased, mode 3 passes over it") << 3 << false << 1 << 9;
    QTest::newRow("slot erased, mode 5 passes over it") << 5 << false << 1 << 9;
    QTest::newRow("slot erased, backward") << 3 << false << -1 << 5;
    // A missing file is skipped in every mode listed, including mode 2, so the step lands on 9
    // going forward or on 5 going back.
    QTest::newRow("file erased, mode 2") << 2 << true << 1 << 9;
    QTest::newRow("file erased, mode 1") << 1 << true << 1 << 9;
    QTest::newRow("file erased, mode 4, backward") << 4 << true << -1 << 5;
}

void TestViewer::steppingOverAnErasedNumber()
{
    QFETCH(int, mode);
    QFETCH(bool, fileGone);
    QFETCH(int, direction);
    QFETCH(int, shown);
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    // The mode is chosen before enlarging, so picture 7 is already shown in that mode when the
    // neighbour goes missing.
    trigger(program, QStringLiteral("shows11(%1)").arg(mode));
    selectPicture(program, 7);
    enlargeSelected(program);
    // For example, direction -1 makes number 6 the one removed, the neighbour a backward step
    // reaches first.
    const int erased = 7 + direction;
    if (fileGone)
        QVERIFY(QFile::remove(sheet->path(erased)));
    else
        QVERIFY(program.sheet().eraseSlot(erased));
    // A left click steps forward and a right click steps back; (1010, 760) is on the bare surface.
    clickAt(viewer.client(), direction > 0 ? Qt::LeftButton : Qt::RightButton, QPoint(1010, 760));
    // After a step the caption takes the "  NO." form; shown and shownPath must agree.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.%1").arg(shown));
    QCOMPARE(viewer.shownPath(), sheet->path(shown));
    QVERIFY(!viewer.image1()->isHidden());
    QVERIFY(sheet->dialogs().boxes.isEmpty());
}

// Removing the file of number 10 leaves 9 with no readable file after it, so a forward step gives
// the last-picture message.
void TestViewer::erasedLastFileEndsSteppingWithItsMessage()
{
    auto sheet = makeSheet(10);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 9);
    enlargeSelected(program);
    // The file of the last number is removed from disk while its slot stays on the sheet.
    QVERIFY(QFile::remove(sheet->path(10)));
    clickAt(viewer.client(), Qt::LeftButton, QPoint(1010, 760));
    QCOMPARE(sheet->dialogs().boxes.size(), 1);
    QCOMPARE(sheet->dialogs().boxes[0].text, QStringLiteral("最後の画像です。"));
    QCOMPARE(program.form1().windowStateClassic(), stateMinimized);
    // The interrupted sequence leaves the picture hidden and the number as it was.
    QVERIFY(viewer.image1()->isHidden());
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 9"));
}

void TestViewer::leftDragMovesThePicture_data()
{
    // The row picks whether the release lands on the bare surface or on the picture itself.
    QTest::addColumn<bool>("ontoPicture");
    QTest::newRow("dropped on the window") << false;
    QTest::newRow("dropped on the picture itself") << true;
}

void TestViewer::leftDragMovesThePicture()
{
    QFETCH(bool, ontoPicture);
    auto sheet = makeSheet(3);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    // m731(1) shows the readout labels that report the drag, and mode 3 puts the picture at (1100,
    // 850) twips, away from the origin.
    trigger(program, QStringLiteral("m731(1)"));
    trigger(program, QStringLiteral("shows11(3)"));
    selectPicture(program, 1);
    enlargeSelected(program);
    ImageBox* picture = viewer.image1();
    const TwipsRect before = twipsGeometry(picture);

    // At 15 twips per pixel, the grab point (40, 30) gives the 600 and 450 shown in Label1 and
    // Label2.
    const QPoint grab(40, 30); // 600, 450 twips into the picture
    sendMouse(picture, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QCOMPARE(caption(viewer, "Label1"), QStringLiteral("x1 / 600"));
    QCOMPARE(caption(viewer, "Label2"), QStringLiteral("y1 / 450"));
    // The move to (60, 50) reports 900 and 750 twips, sets dragflag to 1, hides Label3 and starts
    // the program's drag.
    sendMouse(picture, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(60, 50));
    QCOMPARE(viewer.mouse().dragflag(), 1);
    QCOMPARE(caption(viewer, "Label5"), QStringLiteral("x / 900"));
    QCOMPARE(caption(viewer, "Label6"), QStringLiteral("y / 750"));
    QCOMPARE(caption(viewer, "Label9"), QStringLiteral("【移動中（モード番号1）】"));
    QVERIFY(viewer.label(QStringLiteral("Label3"))->isHidden());
    QVERIFY(program.drag().isDragging());

    // The drop point in window pixels: on the bare window below the picture, or inside it.
    // The headless platform still finds minimized windows under the pointer, so the point
    // lies clear of the operation and sheet windows too.
    const QPoint drop = ontoPicture ? QPoint(900, 600) : QPoint(900, 700);
    QVERIFY((viewer.client()->childAt(drop) == picture) == ontoPicture);
    // The picture moves to the drop point less the grab offset; on the picture the point
    // counts from the picture's place.
    const QPoint onPicture = picture->mapFrom(viewer.client(), drop);
    // On the surface the drop counts from the client's origin; on the picture it counts from the
    // picture's old corner plus the offset inside it; either way the result is in client twips.
    const QPointF dropTwips =
        ontoPicture ? QPointF(before.left, before.top) + pixelsToTwips(QPointF(onPicture))
                    : pixelsToTwips(QPointF(drop));
    sendMouse(picture, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, onPicture);
    QVERIFY(!program.drag().isDragging());
    const TwipsRect after = twipsGeometry(picture);
    // The new corner is the drop point less the grab offset, so the point grabbed ends up under
    // the pointer; the size does not change.
    QCOMPARE(after.left, dropTwips.x() - 600);
    QCOMPARE(after.top, dropTwips.y() - 450);
    QCOMPARE(after.width, before.width);
    QCOMPARE(after.height, before.height);
    QCOMPARE(caption(viewer, "Label9"), QStringLiteral("【表示中】"));
    const TwipsRect label3 = twipsGeometry(viewer.label(QStringLiteral("Label3")));
    QCOMPARE(label3.left, after.left);
    // Label3 follows the moved picture, 200 twips above its top, and is shown again.
    QCOMPARE(label3.top, after.top - 200);
    QVERIFY(!viewer.label(QStringLiteral("Label3"))->isHidden());
    // The drag took the release: no step.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 1"));
}

void TestViewer::rightDragGivesAFreeSize_data()
{
    // The release point is in picture pixels, so a negative point lies above and left of the
    // picture.
    QTest::addColumn<QPoint>("release");
    QTest::newRow("released down and to the right") << QPoint(300, 200);
    QTest::newRow("released up and to the left") << QPoint(-30, -20);
}

void TestViewer::rightDragGivesAFreeSize()
{
    QFETCH(QPoint, release);
    auto sheet = makeSheet(3);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    trigger(program, QStringLiteral("shows11(3)"));
    selectPicture(program, 1);
    enlargeSelected(program);
    ImageBox* picture = viewer.image1();
    const TwipsRect before = twipsGeometry(picture);

    // Right-button press at (200, 150) inside the picture starts a resize drag.
    sendMouse(picture, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
              QPoint(200, 150));
    // dragflag must be 2 after every move, including one back toward the press point.
    for (const QPoint& at : {QPoint(250, 180), QPoint(120, 90), release}) {
        sendMouse(picture, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, at);
        QCOMPARE(viewer.mouse().dragflag(), 2);
    }
    QCOMPARE(caption(viewer, "Label9"), QStringLiteral("【拡大縮小中（モード番号2）】"));
    // Every move's rectangle stays until the release.
    QCOMPARE(viewer.overlay()->rectangleCount(), 3);
    QVERIFY(!program.drag().isDragging());
    sendMouse(picture, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, release);

    // The size is the release point's distance from the picture's corner, not from the press
    // point: (300, 200) gives 4500 x 3000 twips, (-30, -20) gives 450 x 300.
    const double width = qAbs(release.x()) * 15.0;
    const double height = qAbs(release.y()) * 15.0;
    const TwipsRect after = twipsGeometry(picture);
    QCOMPARE(after.left, before.left);
    QCOMPARE(after.top, before.top);
    QCOMPARE(after.width, width);
    QCOMPARE(after.height, height);
    // scrw and scrh keep the free size as numbers; value_or(-1) makes a value that is not a number
    // fail the comparison.
    QCOMPARE(program.state().scrw.toNumber().value_or(-1), width);
    QCOMPARE(program.state().scrh.toNumber().value_or(-1), height);
    QCOMPARE(viewer.overlay()->rectangleCount(), 0);
    QCOMPARE(caption(viewer, "Label9"), QStringLiteral("【表示中】"));
    QVERIFY(!picture->isHidden());
    // No step on the release.
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 1"));
    // A release exactly on the left edge gives no size: the picture keeps the one it has.
    sendMouse(picture, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(0, 10));
    sendMouse(picture, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(0, 10));
    QCOMPARE(twipsGeometry(picture).width, width);
    QCOMPARE(program.state().scrw.toNumber().value_or(-1), width);
    QCOMPARE(viewer.overlay()->rectangleCount(), 0);
}

// The free size taken in mode 5 becomes the frame that the next picture fits into.
void TestViewer::freeSizeBecomesTheFrameOfMode5()
{
    auto sheet = makeSheet(3);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    trigger(program, QStringLiteral("shows11(5)"));
    selectPicture(program, 1);
    enlargeSelected(program);
    ImageBox* picture = viewer.image1();
    // A free size of 3000 x 1500 twips.
    sendMouse(picture, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(50, 50));
    sendMouse(picture, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, QPoint(200, 100));
    sendMouse(picture, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(200, 100));
    // A plain move after the release must find dragflag back at 0, so the following click is a
    // step and not part of a drag.
    sendMouse(picture, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 20));
    QCOMPARE(viewer.mouse().dragflag(), 0);
    // (1000, 700) is on the surface below the small picture, so the left click steps from 1 to 2.
    clickAt(viewer.client(), Qt::LeftButton, QPoint(1000, 700));
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  NO.2"));
    QCOMPARE(program.state().pwidth3, 3000);
    QCOMPARE(program.state().pheight3, 1500);
    // The 3 : 2 picture is higher than the 2 : 1 frame: it takes the frame's height.
    const TwipsRect fitted = twipsGeometry(picture);
    QCOMPARE(fitted.left, 0.0);
    QCOMPARE(fitted.top, 0.0);
    QCOMPARE(fitted.height, 1500.0);
    QCOMPARE(fitted.width, 1500.0 / slotRatio());
}

// A single picture is enlarged, so the rectangle crosses both the picture and the bare window.
void TestViewer::rubberRectanglesInvertAndRestore()
{
    auto sheet = makeSheet(1);
    Form3& viewer = sheet->viewer();
    selectPicture(sheet->program(), 1);
    enlargeSelected(sheet->program());
    QWidget* surface = viewer.client();
    // Grabs are converted to RGB32 so pixels can be compared by colour and whole images for
    // equality.
    const QImage before = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor pen(160, 150, 160);
    // Over the picture and over the bare window.
    viewer.overlay()->addRectangle(QPoint(100, 500), QPoint(300, 740), pen);
    const QImage once = surface->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint& at : {QPoint(200, 500), QPoint(100, 600), QPoint(100, 720)}) {
        const QColor under = before.pixelColor(at);
        // Each outline pixel becomes 255 minus (pen XOR underlying) per channel; for example a pen
        // red of 160 over a red of 255 gives 255 - 95 = 160.
        const QColor inverted(255 - (pen.red() ^ under.red()), 255 - (pen.green() ^ under.green()),
                              255 - (pen.blue() ^ under.blue()));
        QCOMPARE(once.pixelColor(at), inverted);
    }
    // Inside the outline nothing changes.
    QCOMPARE(once.pixelColor(200, 600), before.pixelColor(200, 600));
    // The same outline, drawn again with its corners swapped, applies the same per-channel
    // operation a second time, and applying it twice gives back the underlying colour, so the grab
    // equals the one before.
    viewer.overlay()->addRectangle(QPoint(300, 740), QPoint(100, 500), pen);
    QCOMPARE(surface->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    // clearDrawing must leave no rectangles and nothing on screen that differs from before.
    viewer.clearDrawing();
    QCOMPARE(viewer.overlay()->rectangleCount(), 0);
    QCOMPARE(surface->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
}

// Esc in the viewer minimizes it and brings back only the operation window; the sheet window stays
// minimized.
void TestViewer::escapeMinimizesAndRestoresTheOperationWindow()
{
    auto sheet = makeSheet(1);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 1);
    enlargeSelected(program);
    QCOMPARE(program.form1().windowStateClassic(), stateMinimized);
    QTest::keyClick(viewer.windowHandle(), Qt::Key_Escape);
    QCOMPARE(viewer.windowStateClassic(), stateMinimized);
    QCOMPARE(program.form1().windowStateClassic(), stateNormal);
    QCOMPARE(program.form2().windowStateClassic(), stateMinimized);
}

// The box's place is kept before the paste, so the clipboard image can be checked to land in the
// same rectangle.
void TestViewer::clipboardPictureComesIntoTheViewer()
{
    auto sheet = makeSheet(2);
    Program& program = sheet->program();
    Form3& viewer = sheet->viewer();
    selectPicture(program, 2);
    enlargeSelected(program);
    const TwipsRect place = twipsGeometry(viewer.image1());
    // A 120 x 80 image filled with one colour, so the pixel at its centre tells whether the
    // picture came in unchanged.
    QImage copied(120, 80, QImage::Format_RGB32);
    copied.fill(QColor(10, 200, 30));
    QGuiApplication::clipboard()->setImage(copied);
    // clip2 shows the clipboard image at its own pixel size in the existing box; the number stays,
    // and the shown path empties because no file is behind the picture.
    trigger(program, QStringLiteral("clip2"));
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.image1()->picture().size(), copied.size());
    QCOMPARE(viewer.image1()->picture().pixelColor(60, 40), QColor(10, 200, 30));
    QCOMPARE(twipsGeometry(viewer.image1()), place);
    QCOMPARE(caption(viewer, "Label3"), QStringLiteral("  N0. 2"));
    QVERIFY(viewer.shownPath().isEmpty());
}

namespace {

// The screen as the X server shows it.
QImage grabScreen()
{
    // grabWindow(0) grabs the whole screen, converted like the widget grabs so pixels compare by
    // value.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The share of the pixels of `drawn`, placed at `at` on the screen, that the screen shows
// otherwise.
double differingShare(const QImage& screen, const QImage& drawn, QPoint at)
{
    // Every third pixel in each direction is sampled, a ninth of the pixels, and points that fall
    // off the screen are skipped.
    qint64 differing = 0;
    qint64 looked = 0;
    for (int y = 0; y < drawn.height(); y += 3) {
        for (int x = 0; x < drawn.width(); x += 3) {
            const QPoint onScreen = at + QPoint(x, y);
            if (!screen.valid(onScreen))
                continue;
            ++looked;
            if (screen.pixel(onScreen) != drawn.pixel(x, y))
                ++differing;
        }
    }
    // With no sample on screen the share is 1, so a window lying entirely off screen counts as
    // wholly different.
    return looked ? double(differing) / looked : 1;
}

// Pictures of both shapes laid by the layout step: landscape (800 x 600) at odd numbers,
// portrait (450 x 600) at even ones; the operation and sheet windows shown.
struct MixedSheet : ProgramFixture
{
    // Hue n * 47 modulo 360 gives each picture its own colour; odd numbers are 800 x 600 and even
    // ones 450 x 600.
    explicit MixedSheet(int count)
    {
        QStringList names;
        for (int n = 1; n <= count; ++n) {
            names << QStringLiteral("photo%1.jpg").arg(n);
            writePicture(dir.path(), names.last(), n % 2 ? QSize(800, 600) : QSize(450, 600),
                         QColor::fromHsv(n * 47 % 360, 170, 210));
        }
        // After the files are laid, the operation window is shown and the sheet window is moved to
        // (440, 40); both are waited for, so the double clicks below reach mapped windows.
        test::layFiles(program(), dir.path(), names);
        form1().show();
        form2().move(440, 40);
        QTest::qWaitForWindowExposed(&form1());
        QTest::qWaitForWindowExposed(&form2());
    }

    // As a person does it: F2 in the viewer brings the sheet back, a double click on the
    // picture selects it, "１枚拡大" on the operation window enlarges it.
    void enlarge(int n)
    {
        // Before the second and later enlargements, F2 in the visible viewer is needed first to
        // make the sheet usable again.
        Form3& viewer = program().form3();
        if (viewer.isVisible())
            QTest::keyClick(viewer.windowHandle(), Qt::Key_F2);
        // On the part of the picture that lies in the window.
        const test::SheetPiece slot = test::imagex(form2(), n);
        // The slot's rectangle in sheet-window coordinates is clipped to the window, and its
        // centre is clicked, so a slot that lies partly outside the window is still hit.
        const QRect place(slot->mapTo(&form2(), QPoint(0, 0)), slot->size());
        QTest::mouseDClick(form2().windowHandle(), Qt::LeftButton, {},
                           place.intersected(form2().rect()).center());
        // The double click must set indexn2 to the number before the button is pressed, or the
        // enlargement would act on another picture.
        QCOMPARE(state().indexn2.toText(), QString::number(n));
        clickOn(form1().button(QStringLiteral("Command8")));
    }
};

} // namespace

// Each row is a mode and the 4 : 3 area in twips that it fits pictures into; modes 1 and 5 use the
// whole screen width.
void TestViewer::enlargingInTurnKeepsTheModesBox_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRectF>("area");
    QTest::newRow("最大表示") << 1 << QRectF(0, 0, screenW, 0.75 * screenW);
    QTest::newRow("中間サイズ") << 3 << QRectF(1100, 850, screenW - 2200, 0.75 * (screenW - 2200));
    QTest::newRow("小サイズ") << 4 << QRectF(2500, 1500, screenW - 5000, 0.75 * (screenW - 5000));
    QTest::newRow("自由サイズ") << 5 << QRectF(0, 0, screenW, 0.75 * screenW);
}

void TestViewer::enlargingInTurnKeepsTheModesBox()
{
    QFETCH(int, mode);
    QFETCH(QRectF, area);
    MixedSheet sheet(4);
    Form3& viewer = sheet.program().form3();
    QVERIFY(chooseMenuItem(sheet.form1(), QStringLiteral("shows11(%1)").arg(mode)));
    // Portrait, landscape, portrait, landscape: each fits the mode's area by its own shape.
    for (int n : {2, 1, 4, 3}) {
        sheet.enlarge(n);
        QVERIFY(viewer.isVisible());
        QCOMPARE(viewer.shownNumber(), n);
        const TwipsRect shown = twipsGeometry(viewer.image1());
        const bool portrait = n % 2 == 0;
        // Portrait height / width is 600 / 450 = 1.33, more than the area's 0.75, so height
        // limits: in the full area it is 11520 high and 11520 / 1.33 = 8640 wide.
        const double ratio = portrait ? 600.0 / 450 : 0.75;
        const QString at =
            QStringLiteral("picture %1: %2 x %3").arg(n).arg(shown.width).arg(shown.height);
        QCOMPARE(shown.left, area.left());
        QCOMPARE(shown.top, area.top());
        if (portrait) {
            // Height is the limiting side for portraits; the other side may be off by less than 15
            // twips, one pixel.
            QVERIFY2(std::abs(shown.height - area.height()) < 1, qPrintable(at));
            QVERIFY2(std::abs(shown.width - area.height() / ratio) < 15, qPrintable(at));
        } else {
            QVERIFY2(std::abs(shown.width - area.width()) < 1, qPrintable(at));
            QVERIFY2(std::abs(shown.height - area.width() * ratio) < 15, qPrintable(at));
        }
    }
    // What a person sees after the four enlargements, under a real X server (saved when
    // KUMI_SCREENSHOT_DIR names a folder).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // On a real X server: the viewer covers the screen and is on top, showing what it
    // draws, also where no window manager maximizes it or minimizes the windows it covers.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The frame must cover the screen's available geometry, even where no window manager maximizes
    // it.
    QVERIFY(viewer.frameGeometry().contains(viewer.screen()->availableGeometry()));
    const QImage drawn = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage screen;
    // qWaitFor retries until less than 1% of sampled pixels differ, or gives up; the last grab is
    // kept for saving and for the message.
    const bool onTop = QTest::qWaitFor([&] {
        screen = grabScreen();
        return differingShare(screen, drawn, viewer.geometry().topLeft()) < 0.01;
    });
    const QString folder = qEnvironmentVariable("KUMI_SCREENSHOT_DIR");
    // The screenshot is saved only for mode 3, so the folder gets a single file.
    if (!folder.isEmpty() && mode == 3)
        QVERIFY(screen.save(QDir(folder).filePath(QStringLiteral("viewer-middle-size.png"))));
    // On failure the message gives the share of differing pixels from the last grab.
    QVERIFY2(onTop, qPrintable(QString::number(
                        differingShare(screen, drawn, viewer.geometry().topLeft()))));
}

// Equal spacing (m221(1)) is chosen before the 300 x 400 file is laid, so it lays the file under
// that setting.
void TestViewer::equalSpacingKeepsAPortraitUpright()
{
    ProgramFixture f;
    writePicture(f.dir.path(), QStringLiteral("tall.jpg"), {300, 400});
    f.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form1()));
    QVERIFY(chooseMenuItem(f.form1(), QStringLiteral("m221(1)")));
    test::layFiles(f.program(), f.dir.path(), {QStringLiteral("tall.jpg")});
    // Equal spacing stretches the slot's bitmap to the set 4 : 3 shape.
    const TwipsRect slot = twipsGeometry(test::imagex(f.form2(), 1));
    // The slot is 4800 x 3600 twips, 320 x 240 pixels, whatever the file's own shape.
    QCOMPARE(slot.width, 4800.0);
    QCOMPARE(slot.height, 3600.0);
    // The double click at (20, 20) inside the slot selects it before the enlargement.
    QTest::mouseDClick(f.form2().windowHandle(), Qt::LeftButton, {},
                       test::imagex(f.form2(), 1)->mapTo(&f.form2(), QPoint(20, 20)));
    clickOn(f.form1().button(QStringLiteral("Command8")));
    const TwipsRect shown = twipsGeometry(f.program().form3().image1());
    // The shown picture has the file's 4 : 3 portrait shape, not the slot's landscape one, and is
    // 0.75 * 15360 = 11520 twips high, so it is 8640 wide.
    QVERIFY2(std::abs(shown.height / shown.width - 4.0 / 3) < 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width).arg(shown.height)));
    QCOMPARE(shown.height, 0.75 * screenW);
}

void TestViewer::ownSizeModeSetsTheWindowStateOnce()
{
    MixedSheet sheet(4);
    Form3& viewer = sheet.program().form3();
    // Mode 2 shows each picture at its own size, though the test expects the window to be
    // maximized once the first one is enlarged.
    QVERIFY(chooseMenuItem(sheet.form1(), QStringLiteral("shows11(2)")));
    sheet.enlarge(1);
    QCOMPARE(viewer.windowStateClassic(), stateMaximized);
    // Every change of the window's state from here on.
    int changes = 0;
    // The filter counts WindowStateChange events and returns false, so every event still reaches
    // the viewer.
    struct Counter : QObject
    {
        int* changes;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::WindowStateChange)
                ++*changes;
            return false;
        }
    } counter;
    counter.changes = &changes;
    viewer.installEventFilter(&counter);
    const QRect before = viewer.geometry();
    // Two steps forward by a click on the bare surface, one back.
    const QPoint surface(4, viewer.height() - 4);
    QVERIFY(!viewer.client()->childAt(viewer.client()->mapFrom(&viewer, surface)));
    // Forward, forward, back: from 1 to 3 and back to 2; each click is preceded by a move so the
    // pointer is at the point.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::LeftButton, Qt::RightButton}) {
        QTest::mouseMove(viewer.windowHandle(), surface);
        QTest::mouseClick(viewer.windowHandle(), button, {}, surface);
    }
    QCOMPARE(viewer.shownNumber(), 2);
    QCOMPARE(viewer.shownPath(), sheet.state().picpath(2));
    // No step may change the window state or geometry; the filter is removed before counter goes
    // out of scope.
    QCOMPARE(changes, 0);
    QCOMPARE(viewer.windowStateClassic(), stateMaximized);
    QCOMPARE(viewer.geometry(), before);
    viewer.removeEventFilter(&counter);
}

namespace {

// Whether the screen shows `window` as it draws itself.
bool shownAsDrawn(QWidget& window)
{
    // The window is grabbed and compared where it stands on screen; a share below 2% counts as
    // shown.
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return differingShare(grabScreen(), drawn, window.geometry().topLeft()) < 0.02;
}

} // namespace

void TestViewer::windowsOverTheViewerArePainted_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("over");
    // Each of modes 1 to 3 is paired with the two message boxes and with the operation window
    // raised by F1.
    for (int mode : {1, 2, 3})
        for (const char* over :
             {"last picture message", "slideshow end message", "operation window by F1"})
            QTest::addRow("mode %d, %s", mode, over) << mode << over;
}

void TestViewer::windowsOverTheViewerArePainted()
{
    // What the X server shows can only be read on a real one (scripts/viewer-screenshot).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server");
    // The rows are read after the platform check, so off xcb the skip comes first.
    QFETCH(int, mode);
    QFETCH(QString, over);
    MixedSheet sheet(2);
    Form3& viewer = sheet.program().form3();
    QVERIFY(chooseMenuItem(sheet.form1(), QStringLiteral("shows11(%1)").arg(mode)));
    sheet.enlarge(2);
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Real message boxes, each looked at on the screen while it is open and then closed.
    sheet.program().setDialogs(std::make_unique<QtDialogs>());
    bool painted = false;
    QString seen;
    // The timer fires every 20 ms inside the modal box's event loop, so it can inspect and close
    // the box while the call that opened it is still waiting.
    QTimer watch;
    watch.setInterval(20);
    QElapsedTimer open;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        // The clock starts on the first tick that sees a box, so the two seconds count from when
        // it opened.
        if (!open.isValid())
            open.start();
        painted = shownAsDrawn(*box);
        // The text is read from the message box's label, found by its object name, to check which
        // message opened.
        seen = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        // Shown as it is drawn, or given two seconds: then closed as a person would.
        if (painted || open.elapsed() > 2000) {
            watch.stop();
            const QString folder = qEnvironmentVariable("KUMI_SCREENSHOT_DIR");
            if (!folder.isEmpty())
                grabScreen().save(
                    QDir(folder).filePath(QStringLiteral("box-over-viewer-mode%1.png").arg(mode)));
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        }
    });
    watch.start();
    // The sheet of two was enlarged at 2, the last number, so a forward step reaches the end.
    if (over == QLatin1String("last picture message")) {
        // A click on the bare surface steps past the last picture.
        const QPoint surface(3, viewer.height() - 3);
        QTest::mouseMove(viewer.windowHandle(), surface);
        QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, surface);
        QCOMPARE(seen, QStringLiteral("最後の画像です。"));
    } else if (over == QLatin1String("slideshow end message")) {
        // F1 in the viewer brings the operation window back, from which m31(0) is chosen; the test
        // expects that choice to end in a message box.
        QTest::keyClick(viewer.windowHandle(), Qt::Key_F1);
        QVERIFY(chooseMenuItem(sheet.form1(), QStringLiteral("m31(0)")));
        QCOMPARE(seen, QStringLiteral("スライドショーの終了です。"));
    } else {
        // No box opens in this row, so the timer is stopped; it passes once the operation window
        // is on screen as drawn within 2000 ms.
        watch.stop();
        QTest::keyClick(viewer.windowHandle(), Qt::Key_F1);
        QVERIFY(QTest::qWaitFor([&] { return shownAsDrawn(sheet.form1()); }, 2000));
        return;
    }
    // Both message rows need the box shown on screen as drawn before it was closed.
    QVERIFY(painted);
}

// QTEST_MAIN builds the application and runs every private slot of TestViewer with its rows.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
