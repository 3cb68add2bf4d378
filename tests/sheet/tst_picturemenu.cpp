// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of a right click on a picture of the sheet, as a person uses it: the click through
// the sheet window, each item chosen with the mouse in the menu that opens, each proven by
// what it does to the sheet, its file, the views and the history.
#include "app/form1.h"
#include "export/pdfwriter.h"
#include "export/sheetfile.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "sheet/picturemenu.h"
#include "sheet/sheetcanvas.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "sheet/sheetview.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "twopictures.h"
#include "viewer/form3.h"
#include "viewer/slideshow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

using namespace kumi;

namespace {

// The corner of `picture` that holds the white mark the test pictures carry in their top
// left corner: 0 top left, 1 top right, 2 bottom right, 3 bottom left (the corner a turn of
// that many quarters clockwise takes it to); -1 when none or more than one is white.
int markedCorner(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int dx = std::max(1, image.width() / 20);
    const int dy = std::max(1, image.height() / 20);
    const QPoint corners[] = {{dx, dy},
                              {image.width() - 1 - dx, dy},
                              {image.width() - 1 - dx, image.height() - 1 - dy},
                              {dx, image.height() - 1 - dy}};
    int found = -1;
    for (int i = 0; i < 4; ++i) {
        if (QColor(image.pixel(corners[i])).lightness() < 235)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// A right click on picture n of the sheet window, through the window; the menu it opens.
QMenu* rightClickOn(Form2& form, int n)
{
    test::clickOn(test::imagex(form, n), QPoint(), Qt::RightButton);
    QMenu* menu = form.pictureMenu().menu();
    if (!menu->isVisible() || !QTest::qWaitForWindowExposed(menu))
        return nullptr;
    return menu;
}

// Chooses the item of `menu` reading `text` with a click of the mouse.
bool chooseInMenu(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != text)
            continue;
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
        return !menu->isVisible();
    }
    return false;
}

// Right-clicks picture n and chooses `item` of its menu.
bool chooseForPicture(Form2& form, int n, const QString& item)
{
    QMenu* menu = rightClickOn(form, n);
    return menu && chooseInMenu(menu, item);
}

// Turns picture n with the menu's `item` and waits for the turn's step.
bool turnWithMenu(Program& program, int n, const QString& item)
{
    QSignalSpy turned(&program.composer(), &Composer::turned);
    if (!chooseForPicture(program.form2(), n, item))
        return false;
    if (turned.isEmpty() && !turned.wait(10000))
        return false;
    return turned.first().at(1).toBool();
}

// The two pictures of twoPictureSheet on the shown sheet window.
std::unique_ptr<test::ProgramFixture> shownTwoPictureSheet()
{
    auto sheet = test::twoPictureSheet();
    if (!QTest::qWaitForWindowExposed(&sheet->form2()))
        qWarning("the sheet window is not shown");
    return sheet;
}

// Three landscape pictures in a row.
std::unique_ptr<test::ProgramFixture> threePictureSheet()
{
    auto sheet = std::make_unique<test::ProgramFixture>();
    sheet->choose(QStringLiteral("m21(0)"));
    QStringList names;
    for (int n = 1; n <= 3; ++n) {
        names << QStringLiteral("%1.jpg").arg(n);
        test::writePicture(sheet->dir.path(), names.last(), {400, 300});
    }
    test::layFiles(sheet->program(), sheet->dir.path(), names);
    sheet->form1().hide();
    sheet->form2().move(300, 150);
    sheet->form2().show();
    if (!QTest::qWaitForWindowExposed(&sheet->form2()))
        qWarning("the sheet window is not shown");
    return sheet;
}

void addTurns()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("quarterTurns");
    QTest::newRow("右に90度回転") << "右に90度回転" << 1;
    QTest::newRow("左に90度回転") << "左に90度回転" << 3;
    QTest::newRow("180度回転") << "180度回転" << 2;
}

} // namespace

class TestPictureMenu : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Any warning fails, but the offscreen screen's notes on what it cannot do for a
        // menu (raise it, grab the keyboard).
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
    }
    void menuOffersItsItemsForThePictureClicked();
    void turnsThePicture_data() { addTurns(); }
    void turnsThePicture();
    void turnedPictureIsKeptAndOpensTurned_data() { addTurns(); }
    void turnedPictureIsKeptAndOpensTurned();
    void viewerAndSlideshowShowItTurned_data();
    void viewerAndSlideshowShowItTurned();
    void clipboardTakesItTurned();
    void pdfDrawsItTurned();
    void movesInTheOrder_data();
    void movesInTheOrder();
    void erasesThePicture();
};

void TestPictureMenu::menuOffersItsItemsForThePictureClicked()
{
    auto sheet = shownTwoPictureSheet();
    Form2& f2 = sheet->form2();
    SheetModel& model = sheet->program().sheet();
    QCOMPARE(model.selection(), 0);
    QMenu* menu = rightClickOn(f2, 1);
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("pictureMenu"));
    QStringList texts;
    QStringList names;
    QStringList enabled;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->isSeparator())
            continue;
        names << action->objectName();
        if (action->isEnabled())
            enabled << action->text();
    }
    QCOMPARE(texts, (QStringList{"右に90度回転", "左に90度回転", "180度回転", "-", "前へ移動",
                                 "後へ移動", "先頭へ", "末尾へ", "-", "表示消去"}));
    QCOMPARE(names, (QStringList{"turnRightItem", "turnLeftItem", "turnHalfItem", "forwardItem",
                                 "backwardItem", "toFirstItem", "toLastItem", "eraseItem"}));
    // The first picture in the order goes no further forward.
    QCOMPARE(enabled, (QStringList{"右に90度回転", "左に90度回転", "180度回転", "後へ移動",
                                   "末尾へ", "表示消去"}));
    // The click selected the picture, as the operation window shows.
    QCOMPARE(model.selection(), 1);
    QCOMPARE(sheet->state().indexn2.toText(), QStringLiteral("1"));
    menu->close();
    QVERIFY(!f2.view().viewMenu()->isVisible());

    // The last picture goes no further back, and stays as the highest number does.
    menu = rightClickOn(f2, 2);
    QVERIFY(menu);
    enabled.clear();
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    QCOMPARE(enabled,
             (QStringList{"右に90度回転", "左に90度回転", "180度回転", "前へ移動", "先頭へ"}));
    QCOMPARE(model.selection(), 2);
    menu->close();
}

void TestPictureMenu::turnsThePicture()
{
    QFETCH(QString, item);
    QFETCH(int, quarterTurns);
    auto sheet = shownTwoPictureSheet();
    Program& program = sheet->program();
    SheetModel& model = program.sheet();
    const SheetSlot before = *model.slot(1);
    const SheetCaption captionBefore = *model.caption(1);
    const QRectF second = model.slot(2)->place;
    QCOMPARE(markedCorner(before.bitmap), 0);
    QUndoStack& history = program.composer().history().stack();
    const int steps = history.count();

    QVERIFY(turnWithMenu(program, 1, item));

    const SheetSlot& turned = *model.slot(1);
    QCOMPARE(turned.turns, quarterTurns);
    // Its height and top left corner stay; a quarter turn gives it the turned proportions.
    QCOMPARE(turned.place.topLeft(), before.place.topLeft());
    QCOMPARE(turned.place.height(), before.place.height());
    const double width = quarterTurns % 2 ? before.place.height() * 3 / 4 : before.place.width();
    QVERIFY2(std::abs(turned.place.width() - width) < 1, qPrintable(QString::number(width)));
    QCOMPARE(turned.bitmap.size(),
             quarterTurns % 2 ? QSize(before.bitmap.height() * 3 / 4, before.bitmap.height())
                              : before.bitmap.size());
    QCOMPARE(markedCorner(turned.bitmap), quarterTurns);
    // The caption stays under its picture; nothing else moved.
    QCOMPARE(model.caption(1)->place, captionBefore.place);
    QCOMPARE(model.slot(2)->place, second);
    // What the sheet window and the BMP save draw: the renderer's picture of the sheet.
    const QImage drawn =
        SheetRenderer(model).renderBand(0, SheetRenderer(model).pixelSize().height());
    const QRect onSheet(int(turned.place.left() / 15), int(turned.place.top() / 15),
                        turned.bitmap.width(), turned.bitmap.height());
    QCOMPARE(markedCorner(drawn.copy(onSheet.adjusted(2, 2, -2, -2))), quarterTurns);

    // One step, named by its item; undo puts the bitmap and the place back.
    QCOMPARE(history.count(), steps + 1);
    QCOMPARE(history.undoText(), item);
    test::pressKey(&sheet->form2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(model.slot(1)->turns, 0);
    QCOMPARE(model.slot(1)->place, before.place);
    QCOMPARE(model.slot(1)->bitmap.cacheKey(), before.bitmap.cacheKey());
    QCOMPARE(model.caption(1)->place, captionBefore.place);
}

void TestPictureMenu::turnedPictureIsKeptAndOpensTurned()
{
    QFETCH(QString, item);
    QFETCH(int, quarterTurns);
    auto sheet = shownTwoPictureSheet();
    Program& program = sheet->program();
    SheetModel& model = program.sheet();
    const QString kept = sheet->dir.filePath(QStringLiteral("sheet.kumi"));
    // A sheet without a turn is written as before: no picture says it is turned.
    QVERIFY(writeSheetFile(kept, model, program.composer().keptLayout()));
    QVERIFY(!test::fileBytes(kept).contains("\"turns\""));

    QVERIFY(turnWithMenu(program, 1, item));
    const QRectF place = model.slot(1)->place;
    QVERIFY(writeSheetFile(kept, model, program.composer().keptLayout()));
    const std::optional<KeptSheet> read = readSheetFile(kept);
    QVERIFY(read);
    QCOMPARE(read->pictures[0].turns, quarterTurns);
    QCOMPARE(read->pictures[1].turns, 0);

    program.composer().eraseAll();
    QVERIFY(program.composer().open(*read));
    QVERIFY(test::waitForComposer(program));
    const SheetSlot& opened = *model.slot(1);
    QCOMPARE(opened.turns, quarterTurns);
    QCOMPARE(opened.place, place);
    QCOMPARE(markedCorner(opened.bitmap), quarterTurns);
    QCOMPARE(model.slot(2)->turns, 0);
    QCOMPARE(markedCorner(model.slot(2)->bitmap), 0);

    // "詰めて並べ直す" lays it again by its turned proportions, decoded turned.
    program.composer().layAgain();
    QCOMPARE(model.slot(1)->place.size(), place.size());
    QCOMPARE(markedCorner(model.slot(1)->bitmap), quarterTurns);
}

void TestPictureMenu::viewerAndSlideshowShowItTurned_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("shown"); // the picture the viewer shows
    QTest::newRow("１枚拡大") << "enlarge" << 1;
    QTest::newRow("スライドショー: its start") << "show" << 1;
    QTest::newRow("スライドショー: the next, decoded ahead") << "tick" << 2;
    QTest::newRow("原寸表示") << "own size" << 1;
}

void TestPictureMenu::viewerAndSlideshowShowItTurned()
{
    QFETCH(QString, how);
    QFETCH(int, shown);
    // Two landscape pictures, the shown one turned a quarter clockwise.
    auto sheet = threePictureSheet();
    Program& program = sheet->program();
    QVERIFY(turnWithMenu(program, shown, QStringLiteral("右に90度回転")));
    QCOMPARE(program.sheet().selection(), shown);
    if (shown != 1) {
        QVERIFY(rightClickOn(program.form2(), 1));
        program.form2().pictureMenu().menu()->close();
    }
    QCOMPARE(program.sheet().selection(), 1);
    Form3& viewer = program.form3();
    if (how == QLatin1String("enlarge")) {
        test::pressOperationButton(program, QStringLiteral("Command8"));
    } else if (how == QLatin1String("own size")) {
        test::trigger(program, QStringLiteral("shows11(2)"));
        test::pressOperationButton(program, QStringLiteral("Command8"));
    } else {
        auto* show = program.findChild<Slideshow*>();
        QVERIFY(show);
        QSignalSpy pictures(show, &Slideshow::pictureShown);
        test::trigger(program, QStringLiteral("m31(0)"));
        if (how == QLatin1String("tick"))
            show->tick();
        QCOMPARE(pictures.last().at(0).toInt(), shown);
        program.form1().timer1()->stop();
    }
    const QImage picture = viewer.image1()->picture();
    QVERIFY(!picture.isNull());
    // Upright 400 x 300, turned: taller than wide, its mark at the top right.
    QVERIFY2(picture.height() > picture.width(),
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    QCOMPARE(markedCorner(picture), 1);
    if (how == QLatin1String("own size"))
        QCOMPARE(picture.size(), QSize(300, 400));
    // Decoded again at its own size, it stays turned.
    QCOMPARE(markedCorner(viewer.fullPicture()), 1);
    QCOMPARE(viewer.fullPicture().size(), QSize(300, 400));
}

void TestPictureMenu::clipboardTakesItTurned()
{
    auto sheet = shownTwoPictureSheet();
    Program& program = sheet->program();
    QVERIFY(turnWithMenu(program, 1, QStringLiteral("右に90度回転")));
    QGuiApplication::clipboard()->clear();
    // "選択画像コピー": the selected picture as its file holds it, turned as on the sheet.
    QVERIFY(sheet->choose(QStringLiteral("clip11(0)")));
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(300, 400));
    QCOMPARE(markedCorner(copied), 1);
}

void TestPictureMenu::pdfDrawsItTurned()
{
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    auto sheet = shownTwoPictureSheet();
    Program& program = sheet->program();
    QVERIFY(turnWithMenu(program, 1, QStringLiteral("左に90度回転")));
    const QString pdf = sheet->dir.filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(writeSheetPdf(program.sheet(), pdf));
    // Each photo is one image of the page, decoded from its file at the device's resolution.
    QProcess tool;
    tool.start(pdfimages,
               {QStringLiteral("-png"), pdf, sheet->dir.filePath(QStringLiteral("img"))});
    QVERIFY(tool.waitForFinished(120000));
    const QImage first(sheet->dir.filePath(QStringLiteral("img-000.png")));
    const QImage second(sheet->dir.filePath(QStringLiteral("img-001.png")));
    QVERIFY(!first.isNull() && !second.isNull());
    // Both are portraits now: a.jpg turned a quarter anticlockwise, b.jpg as it is.
    const QImage& turned = markedCorner(first) == 3 ? first : second;
    QVERIFY(turned.height() > turned.width());
    QCOMPARE(markedCorner(turned), 3);
    QCOMPARE(markedCorner(&turned == &first ? second : first), 0);
}

void TestPictureMenu::movesInTheOrder_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("前へ移動") << 3 << "前へ移動" << QList<int>{1, 3, 2};
    QTest::newRow("後へ移動") << 1 << "後へ移動" << QList<int>{2, 1, 3};
    QTest::newRow("先頭へ") << 3 << "先頭へ" << QList<int>{3, 1, 2};
    QTest::newRow("末尾へ") << 1 << "末尾へ" << QList<int>{2, 3, 1};
}

void TestPictureMenu::movesInTheOrder()
{
    QFETCH(int, picture);
    QFETCH(QString, item);
    QFETCH(QList<int>, order);
    auto sheet = threePictureSheet();
    Program& program = sheet->program();
    SheetModel& model = program.sheet();
    std::vector<QRectF> places;
    for (int n = 1; n <= 3; ++n)
        places.push_back(model.slot(n)->place);
    QUndoStack& history = program.composer().history().stack();
    const int steps = history.count();

    QVERIFY(chooseForPicture(program.form2(), picture, item));

    QCOMPARE(QList<int>(model.order().begin(), model.order().end()), order);
    // The sheet is laid again in its new order: the places of the row go to the pictures
    // in turn, their captions with them; the numbers stay each picture's own.
    for (int i = 0; i < 3; ++i) {
        const SheetSlot& slot = *model.slot(order[i]);
        QCOMPARE(slot.place, places[size_t(i)]);
        QCOMPARE(slot.number, order[i]);
    }
    QCOMPARE(history.count(), steps + 1);
    QCOMPARE(history.undoText(), item);
    test::pressKey(&program.form2(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(model.order(), (std::vector<int>{1, 2, 3}));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(model.slot(n)->place, places[size_t(n - 1)]);
}

void TestPictureMenu::erasesThePicture()
{
    auto sheet = threePictureSheet();
    Program& program = sheet->program();
    SheetModel& model = program.sheet();
    QUndoStack& history = program.composer().history().stack();
    const int steps = history.count();

    QVERIFY(chooseForPicture(program.form2(), 2, QStringLiteral("表示消去")));

    // Erased at once, without a question, as one step; the selection goes with it.
    QVERIFY(!model.slot(2));
    QVERIFY(!model.caption(2));
    QCOMPARE(model.selection(), 0);
    QVERIFY(sheet->state().indexn2.isEmptyText());
    QVERIFY(sheet->dialogs().boxes.isEmpty());
    QVERIFY(model.slot(1) && model.slot(3));
    QCOMPARE(history.count(), steps + 1);
    QCOMPARE(history.undoText(), QStringLiteral("表示消去"));
    test::pressKey(&program.form2(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(model.slot(2));
}

QTEST_MAIN(TestPictureMenu)
#include "tst_picturemenu.moc"
