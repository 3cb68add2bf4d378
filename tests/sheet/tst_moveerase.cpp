// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetfixture.h"

#include "app/form1.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

// The exact texts, line break included, that the message boxes must show; comparisons are on the
// whole string.
const QString askToSelectForMove =
    QStringLiteral("移動したい画像をダブルクリックして\n選択してから移動を実行してください。");
const QString askToSelectForErase =
    QStringLiteral("表示消去したい画像をダブルクリックして\n選択してから消去を実行してください。");
const QString refuseLast = QStringLiteral("最後の画像は削除できません。");

// Top-left corner in twips of a piece laid by the fixture, returned as a point so that two places
// can be subtracted.
QPointF leftTop(const test::SheetPiece& piece)
{
    const TwipsRect r = twipsGeometry(piece);
    return {r.left, r.top};
}

// The same for any widget; twipsGeometry is the single source of positions in these tests.
QPointF leftTop(const QWidget* w)
{
    const TwipsRect r = twipsGeometry(w);
    return {r.left, r.top};
}

// Where everything that a direction button may move stands.
struct Places
{
    // title is label1 and sheet is picture1. picture and caption are picture 2 and its caption,
    // which the tests select. other and otherCaption are picture 1 and its caption, which must
    // never move.
    QPointF title, sheet, picture, caption, other, otherCaption;
};

Places placesOf(Form2& sheet)
{
    return {leftTop(test::label1(sheet)),    leftTop(sheet.picture1()),
            leftTop(test::imagex(sheet, 2)), leftTop(test::labelx(sheet, 2)),
            leftTop(test::imagex(sheet, 1)), leftTop(test::labelx(sheet, 1))};
}

} // namespace

class TestMoveErase : public QObject
{
    Q_OBJECT
private slots:
    void directionButtons_data();
    void directionButtons();
    void pictureWithoutCaptionMovesAlone();
    void originPutsTheSheetAtTheCorner();
    void erasingLeavesAGap();
    void erasingAsksForASelection();
    void erasingClearsThePreview();
    void lastPictureIsRefused();
    void lastPictureStaysAfterTheOthersWent();
    void eraseAllResetsWhatItShould();
    void eraseAllOnAnEmptySheet();
    void layoutAfterEraseAllStartsAtNumberOne();
};

// movetarget 1 moves the title whatever the selection or the whole-sheet box. With 0, ticking
// Check3 moves the sheet, selection or not, and leaving it unticked moves the selected picture
// with its caption. Steps are 80 twips for the title and 50 for sheet and picture; with Check1
// ticked they are 300, except 500 for Command1 on sheet and picture. Command1 to Command4 move
// right, left, up and down, with y growing downward.
void TestMoveErase::directionButtons_data()
{
    QTest::addColumn<int>("movetarget");
    QTest::addColumn<bool>("wholeSheet");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("moved"); // title, sheet, picture or none
    QTest::addColumn<QPointF>("by");

    QTest::newRow("title right") << 1 << false << false << true << "Command1"
                                 << "title" << QPointF(80, 0);
    QTest::newRow("title left fast, whole sheet ticked") << 1 << true << true << false << "Command2"
                                                         << "title" << QPointF(-300, 0);
    QTest::newRow("title up fast") << 1 << false << true << true << "Command3"
                                   << "title" << QPointF(0, -300);
    QTest::newRow("title down") << 1 << true << false << false << "Command4"
                                << "title" << QPointF(0, 80);
    QTest::newRow("sheet right fast") << 0 << true << true << true << "Command1"
                                      << "sheet" << QPointF(500, 0);
    QTest::newRow("sheet left without a selection") << 0 << true << false << false << "Command2"
                                                    << "sheet" << QPointF(-50, 0);
    QTest::newRow("sheet up fast") << 0 << true << true << false << "Command3"
                                   << "sheet" << QPointF(0, -300);
    QTest::newRow("sheet down") << 0 << true << false << true << "Command4"
                                << "sheet" << QPointF(0, 50);
    QTest::newRow("picture right fast") << 0 << false << true << true << "Command1"
                                        << "picture" << QPointF(500, 0);
    QTest::newRow("picture left") << 0 << false << false << true << "Command2"
                                  << "picture" << QPointF(-50, 0);
    QTest::newRow("picture up fast") << 0 << false << true << true << "Command3"
                                     << "picture" << QPointF(0, -300);
    QTest::newRow("picture down fast") << 0 << false << true << true << "Command4"
                                       << "picture" << QPointF(0, 300);
    QTest::newRow("picture down") << 0 << false << false << true << "Command4"
                                  << "picture" << QPointF(0, 50);
    // With nothing selected, movetarget 0 and the box unticked, every button must show the message
    // and move nothing.
    for (const char* b : {"Command1", "Command2", "Command3", "Command4"})
        QTest::newRow(QByteArray("no selection ") + b)
            << 0 << false << false << false << QString::fromLatin1(b) << "none" << QPointF();
}

void TestMoveErase::directionButtons()
{
    QFETCH(int, movetarget);
    QFETCH(bool, wholeSheet);
    QFETCH(bool, fast);
    QFETCH(bool, selected);
    QFETCH(QString, button);
    QFETCH(QString, moved);
    QFETCH(QPointF, by);

    SheetFixture f;
    QVERIFY(f.started());
    f.layPictures(3);
    // The fixture's select(2) makes picture 2 the selection; without it, indexn2 stays empty.
    if (selected)
        f.select(2);
    // Written straight into the shared state rather than chosen from a menu.
    f.program().state().movetarget = static_cast<std::int16_t>(movetarget);
    Form1& form1 = f.program().form1();
    form1.checkBox(QStringLiteral("Check3"))->setChecked(wholeSheet);
    form1.checkBox(QStringLiteral("Check1"))->setChecked(fast);
    Form2& sheet = f.program().form2();
    // The title is shown before the places are read.
    test::label1(sheet)->show();
    const Places before = placesOf(sheet);

    f.press(button);

    const Places after = placesOf(sheet);
    // Each place's change must equal by for the kind that moved and be zero for the rest; a
    // caption follows its picture.
    QCOMPARE(after.title - before.title, moved == "title" ? by : QPointF());
    QCOMPARE(after.sheet - before.sheet, moved == "sheet" ? by : QPointF());
    QCOMPARE(after.picture - before.picture, moved == "picture" ? by : QPointF());
    QCOMPARE(after.caption - before.caption, moved == "picture" ? by : QPointF());
    QCOMPARE(after.other, before.other);
    QCOMPARE(after.otherCaption, before.otherCaption);
    // Caption 2's stack index must end greater than that of caption 3, which was laid later.
    if (moved == "picture")
        QVERIFY(stackIndex(test::labelx(sheet, 2)) > stackIndex(test::labelx(sheet, 3)));
    // A refusal shows exactly one OK-only message box with the fixed title; any successful move
    // shows none.
    if (moved == "none") {
        QCOMPARE(f.dialogs().boxes.size(), 1);
        QCOMPARE(f.dialogs().boxes[0].text, askToSelectForMove);
        QCOMPARE(f.dialogs().boxes[0].title, QStringLiteral("メッセージ"));
        QCOMPARE(f.dialogs().boxes[0].buttons, MessageButtons::Ok);
    } else {
        QVERIFY(f.dialogs().boxes.isEmpty());
    }
    // The press doesn't change the selection: indexn2 is empty exactly when nothing was selected,
    // and movetarget keeps its value.
    QCOMPARE(f.program().state().indexn2 == QString(), !selected);
    QCOMPARE(f.program().state().movetarget, std::int16_t(movetarget));
}

void TestMoveErase::pictureWithoutCaptionMovesAlone()
{
    SheetFixture f;
    f.layPictures(2);
    // Picture 3 is laid without a caption. Two 50-twip left steps move it by 100 twips, while
    // caption 2 stays where it was.
    const test::SheetPiece bare = f.lay(3, false);
    f.select(3);
    Form2& sheet = f.program().form2();
    const QPointF captionBefore = leftTop(test::labelx(sheet, 2));
    const QPointF before = leftTop(bare);
    f.press(QStringLiteral("Command2"));
    f.press(QStringLiteral("Command2"));
    QCOMPARE(leftTop(bare), before - QPointF(100, 0));
    QCOMPARE(leftTop(test::labelx(sheet, 2)), captionBefore);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void TestMoveErase::originPutsTheSheetAtTheCorner()
{
    SheetFixture f;
    QWidget* sheet = f.program().form2().picture1();
    // The sheet starts at (0, 120) twips. Command5 sends it to (0, 0) from wherever it was moved,
    // not back to its starting place.
    QCOMPARE(leftTop(sheet), QPointF(0, 120));
    moveTwips(sheet, -2345, 678);
    f.press(QStringLiteral("Command5"));
    QCOMPARE(leftTop(sheet), QPointF(0, 0));
}

void TestMoveErase::erasingLeavesAGap()
{
    SheetFixture f;
    f.layPictures(5);
    Form2& sheet = f.program().form2();
    QList<QPointF> before;
    for (int n = 1; n <= 5; ++n)
        before.append(leftTop(test::imagex(sheet, n)));
    f.select(2);
    f.press(QStringLiteral("Command6"));

    // Erasing picture 2 leaves a gap: no message, no picture or caption 2, and pictures 1, 3, 4
    // and 5 keep their captions and their earlier places.
    QVERIFY(f.dialogs().boxes.isEmpty());
    QVERIFY(!test::imagex(sheet, 2));
    QVERIFY(!test::labelx(sheet, 2));
    for (int n : {1, 3, 4, 5}) {
        QVERIFY(test::imagex(sheet, n));
        QVERIFY(test::labelx(sheet, n));
        QCOMPARE(leftTop(test::imagex(sheet, n)), before[n - 1]);
    }
    // maxid stays 5, so nothing is renumbered, and picture 2's file path is still recorded
    // afterwards.
    QCOMPARE(f.program().state().maxid, std::int16_t(5));
    // Both the selection and Form1's Label2 caption are cleared.
    QVERIFY(f.program().state().indexn2.isEmptyText());
    QCOMPARE(f.program().form1().label(QStringLiteral("Label2"))->caption(), QString());
    QCOMPARE(f.program().state().picpath(2), QStringLiteral("/pictures/2.jpg"));
    QVERIFY(sheet.isVisible());
}

// The operation window's preview shows the picture double-clicked on the sheet until it
// is erased.
void TestMoveErase::erasingClearsThePreview()
{
    SheetFixture f;
    // Real 400×300 files are written and laid so that the preview has a picture to show.
    for (int n = 1; n <= 3; ++n)
        writePicture(f.folder(), QStringLiteral("%1.jpg").arg(n), {400, 300});
    test::layFiles(f.program(), f.folder(),
                   {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")});
    Form2& sheet = f.program().form2();
    sheet.show();
    // imagex(0) of Form1 is the preview control.
    const ImageBox* preview = f.program().form1().imagex(0);
    // A double-click both selects picture 2 and fills the preview.
    doubleClickOn(test::imagex(sheet, 2));
    QCOMPARE(f.program().state().indexn2.toText(), QStringLiteral("2"));
    QVERIFY(!preview->picture().isNull());
    f.press(QStringLiteral("Command6"));
    QVERIFY(!test::imagex(sheet, 2));
    QVERIFY(preview->picture().isNull());
    // A picture double-clicked after it shows again.
    doubleClickOn(test::imagex(sheet, 1));
    QCOMPARE(f.program().state().indexn2.toText(), QStringLiteral("1"));
    QVERIFY(!preview->picture().isNull());
}

void TestMoveErase::erasingAsksForASelection()
{
    SheetFixture f;
    f.layPictures(3);
    // With no selection, the press shows one message and erases none of the three pictures.
    f.press(QStringLiteral("Command6"));
    QCOMPARE(f.dialogs().boxes.size(), 1);
    QCOMPARE(f.dialogs().boxes[0].text, askToSelectForErase);
    QCOMPARE(f.dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    for (int n = 1; n <= 3; ++n)
        QVERIFY(test::imagex(f.program().form2(), n));
}

void TestMoveErase::lastPictureIsRefused()
{
    SheetFixture f;
    f.layPictures(5);
    // Picture 5 of five is refused while pictures 1 to 4 still exist.
    f.select(5);
    f.press(QStringLiteral("Command6"));
    QCOMPARE(f.dialogs().boxes.size(), 1);
    QCOMPARE(f.dialogs().boxes[0].text, refuseLast);
    QCOMPARE(f.dialogs().boxes[0].title, QStringLiteral("メッセージ"));
    QVERIFY(test::imagex(f.program().form2(), 5));
    QVERIFY(test::labelx(f.program().form2(), 5));
    // The refusal keeps the selection on 5, and Label2 keeps showing it.
    QCOMPARE(f.program().state().indexn2.toText(), QStringLiteral("5"));
    QCOMPARE(f.program().form1().label(QStringLiteral("Label2"))->caption(), QStringLiteral("5"));
}

void TestMoveErase::lastPictureStaysAfterTheOthersWent()
{
    SheetFixture f;
    f.layPictures(5);
    // Pictures 1 to 4 are erased one by one without any message.
    for (int n = 1; n <= 4; ++n) {
        f.select(n);
        f.press(QStringLiteral("Command6"));
        QVERIFY(!test::imagex(f.program().form2(), n));
    }
    QVERIFY(f.dialogs().boxes.isEmpty());
    f.select(5);
    // Picture 5 is still refused after the others are gone.
    f.press(QStringLiteral("Command6"));
    QCOMPARE(f.dialogs().boxes.size(), 1);
    QCOMPARE(f.dialogs().boxes[0].text, refuseLast);
    QVERIFY(test::imagex(f.program().form2(), 5));

    // Command9 removes picture 5, which Command6 would not erase.
    f.press(QStringLiteral("Command9"));
    QVERIFY(!test::imagex(f.program().form2(), 5));
    QVERIFY(!test::labelx(f.program().form2(), 5));
}

void TestMoveErase::eraseAllResetsWhatItShould()
{
    SheetFixture f;
    f.layPictures(3);
    f.lay(4, false);
    f.lay(5);
    Form2& sheet = f.program().form2();
    Form1& form1 = f.program().form1();
    SheetModel& model = f.program().sheet();
    // Slot 2 is erased beforehand, so erase-all works on a sheet that has a gap.
    model.eraseSlot(2);
    // Each setting changed here is either reset or kept by erase-all, as the checks after the
    // press sort out.
    f.program().state().maxtop = 4320;
    f.select(3);
    f.program().state().movetarget = 1;
    f.program().composer().chooseCaptionItem(5);
    form1.menuGroup(QStringLiteral("m131")).check(1);
    form1.menuGroup(QStringLiteral("al11")).check(1);
    test::label1(sheet)->setCaption(QStringLiteral("夏の旅"));
    test::label1(sheet)->show();
    // The sheet is moved and the template unframed beforehand so the test can show that erase-all
    // keeps them.
    moveTwips(sheet.picture1(), -500, 300);
    model.setTemplateFramed(false);
    const TwipsRect sheetPlace = twipsGeometry(sheet.picture1());
    const QRectF templatePlace = model.slotTemplatePlace();

    f.press(QStringLiteral("Command9"));

    QVERIFY(f.dialogs().boxes.isEmpty());
    for (int n = 1; n <= 5; ++n) {
        QVERIFY(!test::imagex(sheet, n));
        QVERIFY(!test::labelx(sheet, n));
    }
    // Stacking keeps only the title item with index 0, and the caption numbers hold only 0.
    QVERIFY(model.laidSlots().empty());
    QCOMPARE(model.stacking(), (std::vector<SheetItem>{{SheetPart::Title, 0}}));
    QCOMPARE(test::captionNumbers(model), std::vector<int>{0});
    SharedState& state = f.program().state();
    QCOMPARE(state.maxid, std::int16_t(0));
    QCOMPARE(state.maxtop, 0.0);
    QVERIFY(state.indexn2.isEmptyText());
    QCOMPARE(form1.label(QStringLiteral("Label2"))->caption(), QString());
    QVERIFY(test::label1(sheet)->isHidden());
    // al11 returns to its first item and the title label is hidden, though the checks below show
    // its caption text is kept.
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);
    // What it leaves.
    QCOMPARE(twipsGeometry(sheet.picture1()), sheetPlace);
    QCOMPARE(model.slotTemplatePlace(), templatePlace);
    QVERIFY(!model.captionTemplate().framed);
    QCOMPARE(test::label1(sheet)->caption(), QStringLiteral("夏の旅"));
    // movetarget, labelno, the m11 and m131 choices and picture 3's path all survive.
    QCOMPARE(state.movetarget, std::int16_t(1));
    QCOMPARE(state.labelno, std::int16_t(5));
    QCOMPARE(form1.menuGroup(QStringLiteral("m11")).checkedIndex(), 5);
    QCOMPARE(form1.menuGroup(QStringLiteral("m131")).checkedIndex(), 1);
    QCOMPARE(state.picpath(3), QStringLiteral("/pictures/3.jpg"));
    // The next picture is number 1 again.
    QVERIFY(f.lay(1));
    QCOMPARE(state.maxid, std::int16_t(1));
}

void TestMoveErase::eraseAllOnAnEmptySheet()
{
    SheetFixture f;
    Form2& sheet = f.program().form2();
    Form1& form1 = f.program().form1();
    // Label2 and indexn2 are set to 7 by hand with no picture laid, so the reset doesn't depend on
    // any picture.
    form1.label(QStringLiteral("Label2"))->setCaption(QStringLiteral("7"));
    f.program().state().indexn2 = Value(QStringLiteral("7"));
    form1.menuGroup(QStringLiteral("al11")).check(1);
    test::label1(sheet)->show();
    f.press(QStringLiteral("Command9"));
    QVERIFY(f.program().state().indexn2.isEmptyText());
    QVERIFY(test::label1(sheet)->isHidden());
    QCOMPARE(form1.menuGroup(QStringLiteral("al11")).checkedIndex(), 0);
    // The check also confirms that al11(2) itself is unchecked, not only the group's index.
    QVERIFY(!form1.menuItem(QStringLiteral("al11(2)"))->isChecked());
    QCOMPARE(test::captionNumbers(f.program().sheet()), std::vector<int>{0});
}

void TestMoveErase::layoutAfterEraseAllStartsAtNumberOne()
{
    SheetFixture f;
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                            QStringLiteral("c.jpg")};
    for (const QString& name : names)
        writePicture(f.folder(), name, QSize(160, 120));
    // m11(5) is chosen before laying, and the first picture's place is checked under that choice.
    QVERIFY(f.choose(QStringLiteral("m11(5)")));
    test::layFiles(f.program(), f.folder(), names);
    Form2& sheet = f.program().form2();
    QCOMPARE(f.program().state().maxid, std::int16_t(3));
    const TwipsRect first = twipsGeometry(test::imagex(sheet, 1));
    // The template counts as the picture before slot 1.
    QCOMPARE(first.left, 15 + 75 + double(f.program().state().xgap));
    QCOMPARE(first.top, double(f.program().state().topmargin));

    f.press(QStringLiteral("Command9"));
    QCOMPARE(f.program().state().maxid, std::int16_t(0));
    QCOMPARE(f.program().state().maxtop, 0.0);

    // Only c.jpg is laid after erase-all; it becomes number 1 at the place the first picture had
    // before.
    test::layFiles(f.program(), f.folder(), {names[2]});
    QCOMPARE(f.program().state().maxid, std::int16_t(1));
    QVERIFY(test::imagex(sheet, 1));
    QVERIFY(!test::imagex(sheet, 2));
    QCOMPARE(twipsGeometry(test::imagex(sheet, 1)).left, first.left);
    QCOMPARE(twipsGeometry(test::imagex(sheet, 1)).top, first.top);
    // The caption text is compared exactly, leading spaces included.
    QCOMPARE(test::labelx(sheet, 1)->caption(), QStringLiteral("  N0. 1"));
    // picpath(1) now names c.jpg in the fixture folder.
    QCOMPARE(f.program().state().picpath(1), QDir(f.folder()).filePath(names[2]));
}

QTEST_MAIN(TestMoveErase)
#include "tst_moveerase.moc"
