// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo as a person uses them: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in the operation
// window and in the sheet window, and the items "元に戻す" and "やり直し" naming their step.
#include "app/form1.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheetfixture.h"
#include "toolkit/imagebox.h"

#include <QAction>
#include <QTest>
#include <QUndoStack>

using namespace kumi;
using namespace kumi::test;

namespace {

// Three captioned pictures laid by the layout step, the second selected.
void laySheet(SheetFixture& f)
{
    // Picture 2 is written in portrait, 300 by 400 pixels, and the other two in landscape, 400 by
    // 300, all into the fixture's folder.
    QStringList names;
    for (int n = 1; n <= 3; ++n) {
        names << QStringLiteral("%1.jpg").arg(n);
        writePicture(f.folder(), names.last(), n == 2 ? QSize(300, 400) : QSize(400, 300));
    }
    // This menu choice is made before the layout, so it sits in the history just below the layout
    // step, as keysInBothWindows relies on.
    QVERIFY(f.choose(QStringLiteral("m11(5)")));
    QVERIFY(test::layFiles(f.program(), f.folder(), names));
    f.program().form2().show();
    // Selecting picture 2 makes it the target of the erase and move buttons pressed later.
    f.select(2);
}

// What the sheet window shows of the sheet.
QImage shownSheet(Program& program)
{
    // Comparing these grabbed images checks that undo and redo restore exactly what is drawn,
    // pixel for pixel.
    return program.form2().picture1()->grab().toImage();
}

} // namespace

// Each slot builds its own SheetFixture, so every test starts with a fresh undo history.
class TestUndoMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemsHaveTheirKeys();
    void keysInBothWindows_data();
    void keysInBothWindows();
    void itemsNameTheirSteps();
    void stepMovesOfOneButtonAreOneStep();
};

void TestUndoMenu::itemsHaveTheirKeys()
{
    SheetFixture f;
    Form1& f1 = f.program().form1();
    // undo1 and redo1 are the names by which f.choose picks these items.
    QCOMPARE(f1.undoItem()->objectName(), QStringLiteral("undo1"));
    QCOMPARE(f1.redoItem()->objectName(), QStringLiteral("redo1"));
    QCOMPARE(f1.undoItem()->shortcut().toString(QKeySequence::PortableText),
             QStringLiteral("Ctrl+Z"));
    // Redo has two shortcuts, and the list comparison checks their order too.
    QStringList redoKeys;
    for (const QKeySequence& key : f1.redoItem()->shortcuts())
        redoKeys << key.toString(QKeySequence::PortableText);
    QCOMPARE(redoKeys, (QStringList{QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+Shift+Z")}));
    // Nothing to undo on a new sheet.
    QVERIFY(!f1.undoItem()->isEnabled());
    // With nothing to undo, the items carry their bare texts, with no step name after a colon.
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す"));
    QVERIFY(!f1.redoItem()->isEnabled());
    QCOMPARE(f1.redoItem()->text(), QStringLiteral("やり直し"));
}

void TestUndoMenu::keysInBothWindows_data()
{
    QTest::addColumn<QString>("window");
    // Each row runs the whole sequence with its keys sent to one of the two windows.
    for (const char* window : {"Form1", "Form2"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestUndoMenu::keysInBothWindows()
{
    QFETCH(QString, window);
    SheetFixture f;
    laySheet(f);
    Program& program = f.program();
    Form2& sheet = program.form2();
    const TwipsRect place = SheetFixture::place(test::imagex(sheet, 2));
    const QImage before = shownSheet(program);
    // Command6 erases the selected picture 2 together with its caption.
    f.press(QStringLiteral("Command6"));
    QVERIFY(!test::imagex(sheet, 2));
    QVERIFY(!test::labelx(sheet, 2));
    const QImage erased = shownSheet(program);
    // The erase must change the drawn sheet, or the image comparisons below would prove nothing.
    QVERIFY(erased != before);

    QWidget& target = test::shownWindow(program, window);
    pressKey(&target, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(test::imagex(sheet, 2));
    QVERIFY(test::imagex(sheet, 2)->isVisible());
    QCOMPARE(SheetFixture::place(test::imagex(sheet, 2)), place);
    QCOMPARE(test::labelx(sheet, 2)->caption(), QStringLiteral("  N0. 2"));
    // The selection comes back with the picture, in the operation window's number too.
    QCOMPARE(program.state().indexn2.toText(), QStringLiteral("2"));
    QCOMPARE(program.form1().label(QStringLiteral("Label2"))->caption(), QStringLiteral("2"));
    QCOMPARE(shownSheet(program), before);
    // So does its preview.
    const ImageBox* preview = program.form1().imagex(0);
    QCOMPARE(preview->picture(), program.sheet().slot(2)->bitmap);

    // Ctrl+Y redoes the erase, and the preview empties along with the picture.
    pressKey(&target, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!test::imagex(sheet, 2));
    QCOMPARE(shownSheet(program), erased);
    QVERIFY(preview->picture().isNull());
    pressKey(&target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shownSheet(program), before);
    // Ctrl+Shift+Z is the second redo key and must act the same as Ctrl+Y.
    pressKey(&target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!test::imagex(sheet, 2));
    QCOMPARE(shownSheet(program), erased);
    // Back past the layout step: an empty sheet, the next picture number 1 again; the
    // caption menu's choice before it is the next step back.
    pressKey(&target, Qt::Key_Z, Qt::ControlModifier);
    // The first of these two presses undoes the erase just redone; this second one undoes the
    // layout step.
    pressKey(&target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(program.state().maxid, std::int16_t(0));
    QVERIFY(!test::imagex(sheet, 1));
    QCOMPARE(program.form1().undoItem()->text(), QStringLiteral("元に戻す：表示NO"));
}

void TestUndoMenu::itemsNameTheirSteps()
{
    SheetFixture f;
    laySheet(f);
    Program& program = f.program();
    Form1& f1 = program.form1();
    f.press(QStringLiteral("Command6"));
    // After the erase, the undo item names it, and redo stays off because nothing has been undone.
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：表示消去"));
    QVERIFY(f1.undoItem()->isEnabled());
    QVERIFY(!f1.redoItem()->isEnabled());

    pressKey(&f1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(test::imagex(program.form2(), 2));
    // One undo makes the layout step the next to undo and offers the erase for redo.
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：一覧表示決定"));
    QCOMPARE(f1.redoItem()->text(), QStringLiteral("やり直し：表示消去"));
    QVERIFY(f1.redoItem()->isEnabled());

    pressKey(&f1, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!test::imagex(program.form2(), 2));
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：表示消去"));
    // The redo brought the stack back to its top, so there is nothing left to redo.
    QVERIFY(!f1.redoItem()->isEnabled());

    // A menu step is named by its item.
    QVERIFY(f.choose(QStringLiteral("m131(1)")));
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：枠無し"));
    QVERIFY(f.choose(QStringLiteral("scwid11(3)")));
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：画面幅の２倍"));
    // The width after the doubling choice, compared after the undo and redo below.
    const double wide = program.sheet().size().width();
    // The items themselves, chosen from the "編集" menu by mouse.
    QVERIFY(f.choose(QStringLiteral("undo1")));
    QVERIFY(program.sheet().size().width() < wide);
    // Undoing the width step also moves the width menu's check back to its first item.
    QCOMPARE(f1.sheetWidthMenu().checkedIndex(), 0);
    QCOMPARE(f1.redoItem()->text(), QStringLiteral("やり直し：画面幅の２倍"));
    QVERIFY(f.choose(QStringLiteral("redo1")));
    QCOMPARE(program.sheet().size().width(), wide);
    QCOMPARE(f1.sheetWidthMenu().checkedIndex(), 3);

    // The caption looks' marks follow the captions, back and forth.
    QCOMPARE(f1.captionFrameMenu().checkedIndex(), 1);
    QVERIFY(f.choose(QStringLiteral("m141(2)")));
    QCOMPARE(f1.captionFontSizeMenu().checkedIndex(), 2);
    QVERIFY(f.choose(QStringLiteral("m121(1)")));
    QCOMPARE(f1.captionBackgroundMenu().checkedIndex(), 1);
    // Four undos take back, newest first, m121(1), m141(2), the redone width step and m131(1),
    // which leaves the erase as the next step to undo.
    for (int step = 0; step < 4; ++step)
        pressKey(&f1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f1.undoItem()->text(), QStringLiteral("元に戻す：表示消去"));
    QCOMPARE(f1.captionBackgroundMenu().checkedIndex(), 0);
    QCOMPARE(f1.captionFontSizeMenu().checkedIndex(), 0);
    QCOMPARE(f1.captionFrameMenu().checkedIndex(), 0);
    // Undoing m131(1) restored a framed template with frame index 0. Its redo brings back index 1
    // and unframed, so the menu mark and the template move together.
    QVERIFY(program.sheet().captionTemplate().framed);
    pressKey(&f1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f1.captionFrameMenu().checkedIndex(), 1);
    QVERIFY(!program.sheet().captionTemplate().framed);
}

void TestUndoMenu::stepMovesOfOneButtonAreOneStep()
{
    SheetFixture f;
    laySheet(f);
    Program& program = f.program();
    Form2& sheet = program.form2();
    const TwipsRect start = SheetFixture::place(test::imagex(sheet, 2));
    const TwipsRect caption = SheetFixture::place(test::labelx(sheet, 2));
    // The composer's QUndoStack, whose count is the number of recorded steps.
    const QUndoStack& history = program.composer().history().stack();
    const int steps = history.count();
    for (int i = 0; i < 3; ++i)
        f.press(QStringLiteral("Command1"));
    f.press(QStringLiteral("Command3"));
    // Only the left edge is checked: three presses of Command1 add 150 twips.
    QCOMPARE(SheetFixture::place(test::imagex(sheet, 2)).left, start.left + 150);
    // Two steps, not four: the three presses of the same button merge into one step, and Command3
    // makes the second.
    QCOMPARE(history.count(), steps + 2);
    QCOMPARE(program.form1().undoItem()->text(), QStringLiteral("元に戻す：上移動"));
    pressKey(&program.form1(), Qt::Key_Z, Qt::ControlModifier);
    // After the Command3 step is undone, the merged Command1 step is next, named by its own text.
    QCOMPARE(program.form1().undoItem()->text(), QStringLiteral("元に戻す：右移動"));
    pressKey(&program.form1(), Qt::Key_Z, Qt::ControlModifier);
    // One more undo takes back all three presses at once, returning both the picture and its
    // caption to where they started.
    QCOMPARE(SheetFixture::place(test::imagex(sheet, 2)), start);
    QCOMPARE(SheetFixture::place(test::labelx(sheet, 2)), caption);
}

QTEST_MAIN(TestUndoMenu)
#include "tst_undomenu.moc"
