// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "twopictures.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace kumi;
using kumi::test::stackIndex;

namespace {

// A started program with two captioned pictures on a shown sheet window.
using Sheet = test::ProgramFixture;

// Forwards `labelno` to the fixture builder; doubleClickSelectsAPicture passes 0 for its row named
// for a picture without a caption, and every other test takes the default of 1.
std::unique_ptr<Sheet> newSheet(int labelno = 1)
{
    return test::twoPictureSheet(labelno);
}

// Both overloads give the centre in the widget's or piece's own coordinates, which a Spot later
// maps to the window or the screen.
QPoint centre(const QWidget* widget)
{
    return widget->rect().center();
}

QPoint centre(const test::SheetPiece& piece)
{
    return piece.rect().center();
}

// A place on a control of the window or on a picture, caption or the title of the sheet.
struct Spot
{
    // One constructor fills only `widget` and the other only `piece`; the methods use the piece
    // when it tests true and the widget otherwise.
    Spot(QWidget* widget, QPoint point) : widget(widget), point(point) {}
    Spot(const test::SheetPiece& piece, QPoint point) : piece(piece), point(point) {}

    // Gives the coordinates that the QTest calls on `form.windowHandle()` take, so the events go
    // through the window as real input would.
    QPoint inWindow(const Form2& form) const
    {
        return piece ? piece.mapTo(&form, point) : widget->mapTo(&form, point);
    }
    // Screen position, used to measure how far the pointer travelled and for the hit tests in
    // liesOnTop.
    QPoint global() const { return piece ? piece.mapToGlobal(point) : widget->mapToGlobal(point); }
    // The spot's control or piece is what lies topmost there.
    bool liesOnTop(Form2& form) const
    {
        // For a piece, the piece found topmost at the spot must be this one. For a widget, Qt must
        // report this widget there and no sheet piece may cover it, so a control hidden under a
        // picture fails.
        return piece ? test::pieceAt(form, global()) == piece
                     : QApplication::widgetAt(global()) == widget && !test::pieceAt(form, global());
    }

    // Stays null when the Spot is built from a piece.
    QWidget* widget = nullptr;
    test::SheetPiece piece;
    QPoint point;
};

// A press of the left button at `from`, a drag to `to` and the release there, as the
// window system delivers them to the window; `whileHeld` runs before the release.
void dragWithLeftButton(Form2& form, const Spot& from, const Spot& to,
                        const std::function<void()>& whileHeld = {})
{
    // Events go to the QWindow rather than to a widget, so Qt chooses the receiving child from the
    // point, as it does for real input.
    QWindow* window = form.windowHandle();
    const QPoint start = from.inWindow(form);
    const QPoint end = to.inWindow(form);
    QTest::mouseMove(window, start);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // A small step just after the press, then the midpoint, then the end, so the code sees several
    // moves with the button held rather than one jump.
    QTest::mouseMove(window, start + QPoint(3, 2));
    QTest::mouseMove(window, (start + end) / 2);
    QTest::mouseMove(window, end);
    // Runs while the button is still down, so its checks can see a drag in progress.
    if (whileHeld)
        whileHeld();
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
}

// Whether the sheet is bare at `point` of the sheet canvas.
bool bareSheetAt(Form2& form, QPoint point)
{
    // `point` is in picture1's (the sheet canvas's) coordinates. It is bare only if no sheet piece
    // lies there and Qt reports picture1 itself rather than a child control.
    return !test::pieceAt(form, form.picture1()->mapToGlobal(point)) &&
           QApplication::widgetAt(form.picture1()->mapToGlobal(point)) == form.picture1();
}

// Enter in an edit box as the window system delivers it: to the window, the box focused.
void pressEnterIn(QLineEdit* box)
{
    // The key goes to the window handle, and Qt passes it to the focused widget, so the box must
    // have focus first.
    box->setFocus();
    QTest::keyClick(box->window()->windowHandle(), Qt::Key_Return);
}

// A double click as the window system delivers it.
void doubleClick(Form2& form, const test::SheetPiece& piece)
{
    // The piece's centre is mapped into the form's coordinates, as for the window-level QTest
    // calls above.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, piece.mapTo(&form, centre(piece)));
}

} // namespace

// Qt Test runs each private slot once, and a slot with a `_data` twin once for each row that twin
// adds.
class TestForm2 : public QObject
{
    Q_OBJECT
private slots:
    void loadHidesTemplatesAndCentresTheTitle();
    void leftDragMovesTheSheetByThePointersTravel_data();
    void leftDragMovesTheSheetByThePointersTravel();
    void aPressOnACaptionOrTheTitleDragsNothing_data();
    void aPressOnACaptionOrTheTitleDragsNothing();
    void aDragFromTheGapOntoAPictureMovesTheSheet();
    void undoPutsADroppedSheetBack();
    void dragOnlyStartsWithTheLeftButtonAlone_data();
    void dragOnlyStartsWithTheLeftButtonAlone();
    void doubleClickSelectsAPicture_data();
    void doubleClickSelectsAPicture();
    void previewFitsTheSelectedSlot_data();
    void previewFitsTheSelectedSlot();
    void captionClickBringsItToTheFront();
    void captionEditWithEnter();
    void captionEditWhoseCaptionWasErased();
    void titleEditWithEnter();
    void editBoxesFollowStepMoves();
    void timerLowersTheWindowOnce();
};

// Starts the program from freshly written default settings rather than from newSheet, so the sheet
// window is in its just-loaded state.
void TestForm2::loadHidesTemplatesAndCentresTheTitle()
{
    QTemporaryDir dir;
    test::writeDefaultSettings(dir.path());
    auto started = test::startProgram(dir.path());
    Form2& f2 = started->program->form2();
    // Nothing on the sheet but the hidden title: the templates are the model's, not drawn.
    QCOMPARE(f2.picture1()->model().stacking().size(), std::size_t(1));
    QVERIFY(!test::imagex(f2, 0));
    QVERIFY(test::label1(f2)->isHidden());
    QVERIFY(f2.text2()->isHidden());
    QVERIFY(f2.text1()->isHidden());
    // The title must sit 50 twips from the top.
    const TwipsRect title = twipsGeometry(test::label1(f2));
    QCOMPARE(title.top, 50.0);
    // Centred on the window's outer width; an odd remainder goes to the even neighbour.
    const double twice = f2.outerWidthTwips() - title.width;
    QVERIFY(std::abs(2 * title.left - twice) <= 1);
    if (std::fmod(twice, 2) != 0)
        QCOMPARE(std::fmod(title.left, 2), 0.0);
}

void TestForm2::leftDragMovesTheSheetByThePointersTravel_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("onto");
    QTest::addColumn<bool>("moves");
    for (const char* from : {"sheet", "picture"}) {
        for (const char* onto : {"window", "sheet", "same picture", "other picture"})
            QTest::addRow("%s onto %s", from, onto) << from << onto << true;
        for (const char* onto : {"caption", "title", "edit box"})
            QTest::addRow("%s onto %s", from, onto) << from << onto << false;
    }
}

void TestForm2::leftDragMovesTheSheetByThePointersTravel()
{
    QFETCH(QString, from);
    QFETCH(QString, onto);
    QFETCH(bool, moves);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // Places, shows and raises the caption edit box, so the "edit box" target exists and lies on
    // top.
    moveTwips(f2.text1(), 6000, 3000);
    f2.text1()->show();
    f2.text1()->raise();
    QVERIFY(test::label1(f2)->isVisible());
    QWidget* sheetBox = f2.picture1();
    // Away from the window's corner, so that the sheet's own place counts in the sums.
    moveTwips(sheetBox, -600, 300);
    const TwipsRect before = twipsGeometry(sheetBox);

    // Both in the window: the sheet's left edge lies beyond the window's.
    const Spot source = from == QLatin1String("sheet") ? Spot(sheetBox, QPoint(420, 300))
                                                       : Spot(test::imagex(f2, 1), QPoint(60, 30));
    // Makes sure the "sheet" rows really press the bare sheet and not a picture.
    QVERIFY(bareSheetAt(f2, QPoint(420, 300)));
    const QPoint pressGlobal = source.global();

    // Each target is given in its own widget's or piece's coordinates. The caption, title and edit
    // box are aimed at their centres.
    const std::map<QString, Spot> targets{
        {QStringLiteral("window"), {f2.client(), QPoint(500, 4)}},
        {QStringLiteral("sheet"), {sheetBox, QPoint(450, 380)}},
        {QStringLiteral("same picture"), {test::imagex(f2, 1), QPoint(70, 60)}},
        {QStringLiteral("other picture"), {test::imagex(f2, 2), QPoint(40, 90)}},
        {QStringLiteral("caption"), {test::labelx(f2, 2), centre(test::labelx(f2, 2))}},
        {QStringLiteral("title"), {test::label1(f2), centre(test::label1(f2))}},
        {QStringLiteral("edit box"), {f2.text1(), centre(f2.text1())}},
    };
    const Spot target = targets.at(onto);
    const QPoint dropGlobal = target.global();
    // The drop must land on what the row names, not on something covering it.
    QVERIFY(target.liesOnTop(f2));

    dragWithLeftButton(f2, source, target, [&] {
        QVERIFY(sheet->program().drag().isDragging());
        // The drag's source is the sheet even when the press was on picture 1, so a press on a
        // picture drags the whole sheet.
        QCOMPARE(sheet->program().drag().source(), static_cast<QWidget*>(sheetBox));
        // The sheet stays put while the outline follows the pointer.
        QCOMPARE(twipsGeometry(sheetBox), before);
    });
    // The release ends the drag whether or not it moved the sheet.
    QVERIFY(!sheet->program().drag().isDragging());

    const TwipsRect after = twipsGeometry(sheetBox);
    // Expected travel is the screen distance between press and drop, or nothing for rows that must
    // not move.
    const QPoint travel = moves ? dropGlobal - pressGlobal : QPoint();
    // A slot whose place in twips falls between two pixels may shift the result by less
    // than a pixel.
    QVERIFY2(std::abs(after.left - (before.left + 15 * travel.x())) < 15,
             qPrintable(QString::number(after.left)));
    QVERIFY2(std::abs(after.top - (before.top + 15 * travel.y())) < 15,
             qPrintable(QString::number(after.top)));
    // Rows that must not move get an exact comparison, not one to within a pixel.
    if (!moves)
        QCOMPARE(after, before);
    // The pictures keep their places on the sheet.
    QCOMPARE(twipsGeometry(test::imagex(f2, 1)).left, 210.0);
}

void TestForm2::aPressOnACaptionOrTheTitleDragsNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("onto");
    for (const char* from : {"caption", "title"})
        for (const char* onto : {"sheet", "picture", "window"})
            QTest::addRow("%s onto the %s", from, onto) << from << onto;
}

void TestForm2::aPressOnACaptionOrTheTitleDragsNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, onto);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // An earlier drag of the sheet leaves its press point behind.
    dragWithLeftButton(f2, {f2.picture1(), QPoint(420, 300)}, {f2.picture1(), QPoint(400, 290)});
    const TwipsRect before = twipsGeometry(f2.picture1());
    // A press near the top-left corner of caption 1 or of the title.
    const Spot start = from == QLatin1String("caption") ? Spot{test::labelx(f2, 1), QPoint(4, 4)}
                                                        : Spot{test::label1(f2), QPoint(6, 6)};
    const Spot end = onto == QLatin1String("sheet")     ? Spot{f2.picture1(), QPoint(420, 300)}
                     : onto == QLatin1String("picture") ? Spot{test::imagex(f2, 2), QPoint(30, 40)}
                                                        : Spot{f2.client(), QPoint(500, 4)};
    QVERIFY(bareSheetAt(f2, QPoint(420, 300)));
    // No drag may start at any point while the button is held.
    dragWithLeftButton(f2, start, end, [&] { QVERIFY(!sheet->program().drag().isDragging()); });
    QCOMPARE(twipsGeometry(f2.picture1()), before);
}

// A sheet dropped elsewhere is one step of the history: Ctrl+Z in the sheet window puts it
// back, Ctrl+Y drops it again.
void TestForm2::undoPutsADroppedSheetBack()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    const TwipsRect before = twipsGeometry(f2.picture1());
    // A travel of (-40, -50) pixels. The check below makes sure the sheet did move, so that the
    // undo checks test something.
    dragWithLeftButton(f2, {f2.picture1(), QPoint(420, 300)}, {f2.picture1(), QPoint(380, 250)});
    const TwipsRect dropped = twipsGeometry(f2.picture1());
    QVERIFY(!(dropped == before));
    // The undo item's text must name this step as its own.
    QCOMPARE(sheet->form1().undoItem()->text(), QStringLiteral("元に戻す：台紙移動"));
    // The keys go to the sheet window, not to form1, which holds the undo item.
    test::pressKey(&f2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(twipsGeometry(f2.picture1()), before);
    test::pressKey(&f2, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(twipsGeometry(f2.picture1()), dropped);
}

void TestForm2::aDragFromTheGapOntoAPictureMovesTheSheet()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    const TwipsRect before = twipsGeometry(f2.picture1());
    const Spot gap{f2.picture1(), QPoint(420, 300)};
    QVERIFY(bareSheetAt(f2, gap.point));
    const Spot onPicture{test::imagex(f2, 1), QPoint(30, 40)};
    // The travel is taken before any event, from the two spots' screen positions.
    const QPoint travel = onPicture.global() - gap.global();
    // The pointer reaches the picture before the drag is started.
    QWindow* window = f2.windowHandle();
    const QPoint pressAt = gap.inWindow(f2);
    const QPoint overPicture = onPicture.inWindow(f2);
    // Sent by hand instead of through dragWithLeftButton: the first move after the press lands
    // straight on the picture, and the drag must already have started from it.
    QTest::mouseMove(window, pressAt);
    QTest::mousePress(window, Qt::LeftButton, {}, pressAt);
    QTest::mouseMove(window, overPicture);
    QVERIFY(sheet->program().drag().isDragging());
    // A one-pixel step off and back again. The result must count only the final point, with exact
    // equality rather than a one-pixel tolerance.
    QTest::mouseMove(window, overPicture + QPoint(1, 0));
    QTest::mouseMove(window, overPicture);
    QTest::mouseRelease(window, Qt::LeftButton, {}, overPicture);
    const TwipsRect after = twipsGeometry(f2.picture1());
    QCOMPARE(after.left, before.left + 15 * travel.x());
    QCOMPARE(after.top, before.top + 15 * travel.y());
}

void TestForm2::dragOnlyStartsWithTheLeftButtonAlone_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("starts");
    QTest::newRow("left on a picture") << "picture" << int(Qt::LeftButton) << true;
    QTest::newRow("left on the sheet") << "sheet" << int(Qt::LeftButton) << true;
    QTest::newRow("right on a picture") << "picture" << int(Qt::RightButton) << false;
    QTest::newRow("both on a picture")
        << "picture" << int(Qt::LeftButton | Qt::RightButton) << false;
    QTest::newRow("right on the sheet") << "sheet" << int(Qt::RightButton) << false;
    QTest::newRow("middle on the sheet") << "sheet" << int(Qt::MiddleButton) << false;
    QTest::newRow("left on a caption") << "caption" << int(Qt::LeftButton) << false;
}

void TestForm2::dragOnlyStartsWithTheLeftButtonAlone()
{
    QFETCH(QString, from);
    QFETCH(int, buttons);
    QFETCH(bool, starts);
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // Picture 2 and caption 1 are pressed at (5, 5) of themselves, the bare sheet at (420, 300) of
    // the canvas.
    const Spot source = from == QLatin1String("picture") ? Spot(test::imagex(f2, 2), QPoint(5, 5))
                        : from == QLatin1String("sheet") ? Spot(f2.picture1(), QPoint(420, 300))
                                                         : Spot(test::labelx(f2, 1), QPoint(5, 5));
    const QPoint at = source.inWindow(f2);
    QWindow* window = f2.windowHandle();
    const auto held = Qt::MouseButtons(buttons);
    QTest::mouseMove(window, at);
    // Buttons are pressed in the order left, right, middle, so in the "both" row the right press
    // comes while the left is already down.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & button)
            QTest::mousePress(window, button, {}, at);
    // A single (4, 4) move with the buttons held, after which the drag state is checked.
    QTest::mouseMove(window, at + QPoint(4, 4));
    QCOMPARE(sheet->program().drag().isDragging(), starts);
    // Any started drag is cancelled before the buttons are released, so the releases have no drag
    // to end.
    sheet->program().drag().cancel();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held & button)
            QTest::mouseRelease(window, button, {}, at + QPoint(4, 4));
}

void TestForm2::doubleClickSelectsAPicture_data()
{
    QTest::addColumn<int>("labelno");
    QTest::newRow("captioned picture") << 1;
    QTest::newRow("picture without a caption") << 0;
}

void TestForm2::doubleClickSelectsAPicture()
{
    QFETCH(int, labelno);
    auto sheet = newSheet(labelno);
    Form2& f2 = sheet->form2();
    // Set beforehand so the test can see selecting a picture reset it to 0.
    sheet->state().movetarget = 1;
    // Picture 1, and its caption if there is one, are raised above picture 2, so the double click
    // must lift picture 2.
    test::imagex(f2, 1)->raise();
    if (test::labelx(f2, 1))
        test::labelx(f2, 1)->raise();
    QVERIFY(stackIndex(test::imagex(f2, 2)) < stackIndex(test::imagex(f2, 1)));

    // Two rounds: a second double click on the already selected picture must give the same state.
    for (int round = 0; round < 2; ++round) {
        doubleClick(f2, test::imagex(f2, 2));
        QCOMPARE(sheet->form1().label(QStringLiteral("Label2"))->caption(), QStringLiteral("2"));
        QVERIFY(sheet->state().indexn2 == QStringLiteral("2"));
        QCOMPARE(sheet->state().movetarget, 0);
    }
    // Picture 2 now lies above picture 1, and its caption, when present, above it.
    QVERIFY(stackIndex(test::imagex(f2, 2)) > stackIndex(test::imagex(f2, 1)));
    if (labelno)
        QVERIFY(stackIndex(test::labelx(f2, 2)) > stackIndex(test::imagex(f2, 2)));
    QVERIFY(sheet->form1().isVisible());
    // Form1's preview shows the same picture as slot 2, stretched.
    ImageBox* preview = sheet->form1().imagex(0);
    QCOMPARE(preview->picture(), test::imagex(f2, 2)->picture());
    QVERIFY(preview->stretch());
    // Slot 2 is a portrait: the full height, with the slot's proportions.
    const TwipsRect slot = twipsGeometry(test::imagex(f2, 2));
    const TwipsRect shown = twipsGeometry(preview);
    // The preview is bounded at 2664 twips wide and 1993 high, per the rows of
    // previewFitsTheSelectedSlot. A portrait slot hits the height bound: height 1993, width under
    // 2664, same proportions.
    QCOMPARE(shown.height, 1993.0);
    QVERIFY(shown.width < 2664);
    QVERIFY(std::abs(shown.width / shown.height - slot.width / slot.height) < 1e-4);
}

void TestForm2::previewFitsTheSelectedSlot_data()
{
    QTest::addColumn<TwipsRect>("slot");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("4000 x 2000: full width, half as high")
        << TwipsRect{0, 0, 4000, 2000} << 2664.0 << 1332.0;
    QTest::newRow("square") << TwipsRect{0, 0, 2000, 2000} << 1993.0 << 1993.0;
    QTest::newRow("ratio exactly 0.75")
        << TwipsRect{0, 0, 2000, 1500} << double(static_cast<float>(1993 / 0.75f)) << 1993.0;
}

void TestForm2::previewFitsTheSelectedSlot()
{
    QFETCH(TwipsRect, slot);
    QFETCH(double, width);
    QFETCH(double, height);
    auto sheet = newSheet();
    // Adds slot 3 with an empty name and a null image at the row's rectangle; the call must report
    // success.
    QVERIFY(sheet->program().sheet().addSlot(3, QString(), QImage(),
                                             {slot.left, slot.top, slot.width, slot.height}));
    // Selection through the form's method rather than through a double click.
    sheet->form2().selectPicture(3);
    const TwipsRect preview = twipsGeometry(sheet->form1().imagex(0));
    QCOMPARE(preview.width, width);
    QCOMPARE(preview.height, height);
    // The selected slot's number is recorded as the string "3".
    QVERIFY(sheet->state().indexn2 == QStringLiteral("3"));
}

void TestForm2::captionClickBringsItToTheFront()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // After this raise, caption 1 lies under picture 1.
    test::imagex(f2, 1)->raise();
    QVERIFY(stackIndex(test::labelx(f2, 1)) < stackIndex(test::imagex(f2, 1)));
    // A single click at (3, 3) of the caption, mapped into the window, must lift the caption above
    // its picture.
    QTest::mouseClick(f2.windowHandle(), Qt::LeftButton, {},
                      test::labelx(f2, 1)->mapTo(&f2, QPoint(3, 3)));
    QVERIFY(stackIndex(test::labelx(f2, 1)) > stackIndex(test::imagex(f2, 1)));
}

void TestForm2::captionEditWithEnter()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    QLineEdit* box = f2.text1();
    // Opening the box must keep text already in it, not clear it.
    box->setText(QStringLiteral("前の文字"));
    doubleClick(f2, test::labelx(f2, 2));
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("前の文字"));
    const TwipsRect caption = twipsGeometry(test::labelx(f2, 2));
    // The caption box opens at the caption's left, 350 twips below the caption's top.
    QCOMPARE(twipsGeometry(box).left, caption.left);
    QCOMPARE(twipsGeometry(box).top, caption.top + 350);

    box->setText(QStringLiteral("海辺の夕日"));
    // Enter applies the text to caption 2, then empties and hides the box.
    pressEnterIn(box);
    QCOMPARE(test::labelx(f2, 2)->caption(), QStringLiteral("海辺の夕日"));
    QVERIFY(box->text().isEmpty());
    QVERIFY(box->isHidden());

    // Enter in an empty box only hides it.
    doubleClick(f2, test::labelx(f2, 1));
    QVERIFY(box->isVisible());
    pressEnterIn(box);
    QVERIFY(box->isHidden());
    QCOMPARE(test::labelx(f2, 1)->caption(), QStringLiteral("a.jpg"));
}

void TestForm2::captionEditWhoseCaptionWasErased()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // Opens the box for caption 2, then removes slot 2 while the box is still open.
    doubleClick(f2, test::labelx(f2, 2));
    // The caption goes with its picture while the box is open.
    QVERIFY(sheet->program().sheet().eraseSlot(2));
    QVERIFY(!test::labelx(f2, 2));
    f2.text1()->setText(QStringLiteral("行き場のない文字"));
    // Enter with nowhere to put the text hides the box and leaves caption 1 as it was.
    pressEnterIn(f2.text1());
    QVERIFY(f2.text1()->isHidden());
    QCOMPARE(test::labelx(f2, 1)->caption(), QStringLiteral("a.jpg"));
}

void TestForm2::titleEditWithEnter()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    const test::SheetPiece title = test::label1(f2);
    QVERIFY(title->isVisible());
    // A double click on the title sets `movetarget` to 1.
    doubleClick(f2, title);
    QCOMPARE(sheet->state().movetarget, 1);
    QLineEdit* box = f2.text2();
    QVERIFY(box->isVisible());
    // The title box opens with the current title already in it.
    QCOMPARE(box->text(), QStringLiteral("アルバム一覧表示"));
    const TwipsRect place = twipsGeometry(title);
    QCOMPARE(twipsGeometry(box).left, place.left);
    // The title box is placed at the title's left, 40 twips below the title's bottom edge.
    QCOMPARE(twipsGeometry(box).top, place.top + place.height + 40);

    box->setText(QStringLiteral("夏の旅行"));
    pressEnterIn(box);
    QCOMPARE(title->caption(), QStringLiteral("夏の旅行"));
    QVERIFY(box->isHidden() && box->text().isEmpty());

    doubleClick(f2, title);
    // A cleared box closes on Enter without changing the title.
    box->clear();
    pressEnterIn(box);
    QVERIFY(box->isHidden());
    QCOMPARE(title->caption(), QStringLiteral("夏の旅行"));
}

void TestForm2::editBoxesFollowStepMoves()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    Form1& f1 = sheet->form1();
    // Selecting picture 2 shows form1, whose step buttons then move slot 2 right twice and down
    // once.
    doubleClick(f2, test::imagex(f2, 2));
    QVERIFY(f1.isVisible());
    const TwipsRect before = twipsGeometry(test::labelx(f2, 2));
    for (int i = 0; i < 2; ++i)
        test::clickOn(f1.moveRightButton());
    test::clickOn(f1.moveDownButton());
    // The model's caption for slot 2 must stand right of and below where the drawn caption was.
    const SheetCaption* caption = sheet->program().sheet().caption(2);
    QVERIFY(caption);
    QVERIFY(caption->place.x() > before.left && caption->place.y() > before.top);

    // The picture and its caption stand where the moves put them, and so do the edit boxes.
    doubleClick(f2, test::labelx(f2, 2));
    QLineEdit* box = f2.text1();
    QVERIFY(box->isVisible());
    QCOMPARE(twipsGeometry(test::labelx(f2, 2)).left, caption->place.x());
    QCOMPARE(twipsGeometry(box).left, caption->place.x());
    QCOMPARE(twipsGeometry(box).top, caption->place.y() + 350);
    box->setText(QStringLiteral("動いた写真"));
    pressEnterIn(box);
    // Enter updates both the model's caption text and the drawn caption.
    QCOMPARE(caption->text, QStringLiteral("動いた写真"));
    QCOMPARE(test::labelx(f2, 2)->caption(), QStringLiteral("動いた写真"));

    // The title, moved down by the step moves, opens its box under its new place.
    doubleClick(f2, test::label1(f2));
    QCOMPARE(sheet->state().movetarget, 1);
    f2.text2()->clear();
    pressEnterIn(f2.text2());
    const double titleTop = sheet->program().sheet().title().place.y();
    // With the title selected, the step move pushes the title down.
    test::clickOn(f1.moveDownButton());
    QVERIFY(sheet->program().sheet().title().place.y() > titleTop);
    doubleClick(f2, test::label1(f2));
    const TwipsRect title = twipsGeometry(test::label1(f2));
    // The reopened title box sits 40 twips below the title's new bottom edge.
    QCOMPARE(title.top, sheet->program().sheet().title().place.y());
    QCOMPARE(twipsGeometry(f2.text2()).top, title.top + title.height + 40);
}

void TestForm2::timerLowersTheWindowOnce()
{
    auto sheet = newSheet();
    Form2& f2 = sheet->form2();
    // The timer runs at 5000 ms and is not running when the sheet is first shown.
    QCOMPARE(f2.timer1()->interval(), 5000);
    QVERIFY(!f2.timer1()->isActive());
    const double top = f2.topTwips();
    f2.timer1()->start();
    // The tick is called by hand after starting the timer. One tick moves the window down about
    // 400 twips and stops the timer, so it acts once.
    f2.timer1Tick();
    // The window sits on whole pixels: 400 twips is the nearest pixel to it.
    QVERIFY(std::abs(f2.topTwips() - (top + 400)) < 15);
    QVERIFY(f2.topTwips() > top);
    QVERIFY(!f2.timer1()->isActive());
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
