// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetfixture.h"

#include "app/form1.h"
#include "sheet/form2.h"
#include "sheet/form4.h"
#include "sheet/palette.h"
#include "toolkit/colors.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QDir>
#include <QFrame>
#include <QTest>
#include <QWindow>

using namespace kumi;
using namespace kumi::test;

namespace {

constexpr std::uint32_t pink = 0x00FF80FF;

// Reads the colour a widget is set to fill its background with, from its palette's Window role,
// and packs it with fromQColor so it compares directly with palette cell colours. No painting is
// involved.
std::uint32_t background(const QWidget* widget)
{
    return fromQColor(widget->palette().color(QPalette::Window));
}

// The colour the sheet shows where nothing lies on it, near its bottom left corner.
std::uint32_t background(SheetCanvas* sheet)
{
    // Grabbing renders the canvas, so this measures painted pixels rather than a palette setting.
    // The 1×1 rectangle starts two pixels in from the left and bottom edges and is read back at
    // (0, 0).
    const QImage shown = sheet->grab(QRect(2, sheet->height() - 2, 1, 1)).toImage();
    return fromQColor(shown.pixelColor(0, 0));
}

// Opens the picker through the menu entry m72, then takes loaded form 4 and casts it unchecked to
// Form4, so that slot must hold the picker. A pick unloads the form, so tests that pick call this
// again rather than reusing the old reference.
Form4& openPicker(SheetFixture& f)
{
    // A failure to choose is recorded by the test already.
    f.choose(QStringLiteral("m72"));
    auto* picker = static_cast<Form4*>(f.program().loadedForm(4));
    Q_ASSERT(picker);
    return *picker;
}

// Dark pixels of the picker's own surface inside a rectangle in twips.
int writtenPixels(const QImage& surface, double left, double top, double width, double height)
{
    // Twips become pixel indices by dividing by 15 and truncating, with the far edge exclusive.
    // For example, left 150 and width 3600 give columns 10 to 249, and top 1820 and height 240
    // give rows 121 to 136. Pixels outside the image are skipped by valid(), and a pixel counts as
    // dark when its grey level is below 100.
    int dark = 0;
    for (int y = int(top / 15); y < int((top + height) / 15); ++y)
        for (int x = int(left / 15); x < int((left + width) / 15); ++x)
            if (surface.valid(x, y) && qGray(surface.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

// A press and release of the left button as the window system delivers them: at `from` and
// then, the button held, moved to and released at `to` (points of the given controls).
void pressMoveRelease(Form4& picker, QWidget* from, QPoint fromPoint, QWidget* to, QPoint toPoint)
{
    // The events go to the picker's native window at points mapped into the picker's coordinates,
    // so the window system decides which control receives them, as with real input. Both controls
    // must lie inside the picker for mapTo. The first move puts the cursor on the press point
    // before the button goes down.
    QWindow* window = picker.windowHandle();
    const QPoint start = from->mapTo(&picker, fromPoint);
    const QPoint end = to->mapTo(&picker, toPoint);
    QTest::mouseMove(window, start);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, end);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
}

void click(Form4& picker, QWidget* widget, QPoint at = QPoint(3, 3))
{
    // Press and release fall on one point of one control, the only case in which the tests expect
    // a pick.
    pressMoveRelease(picker, widget, at, widget, at);
}

} // namespace

// Qt Test runs each private slot as a test, and each slot builds its own SheetFixture. The _data
// slot feeds its rows to the slot of the same name.
class TestForm4 : public QObject
{
    Q_OBJECT
private slots:
    void eightyCellsWithTheirColours();
    void numbersAndInstructionAreWritten();
    void cellPickColoursCaptionsAndTitle();
    void cellPickColoursTheSheetBackground();
    void windowBackgroundPicksGrey();
    void stripPicksWhatItShows();
    void aPickNeedsTheSamePlaceUnderPressAndRelease_data();
    void aPickNeedsTheSamePlaceUnderPressAndRelease();
    void closeWithoutPickCarriesTheCaptionTarget();
    void eachOpeningShowsAllCellsAgain();
    void screenshots();
};

void TestForm4::eightyCellsWithTheirColours()
{
    SheetFixture f;
    Form4& picker = openPicker(f);
    QVERIFY(picker.isVisible());
    QCOMPARE(picker.windowTitle(), QStringLiteral("背景色指定"));
    // The control array must hold exactly paletteCellCount members. Each index k must have the
    // object name "Labelx(k)", no caption, and the place and colour that paletteCell(k) gives.
    QCOMPARE(int(picker.labelxArray().indexes().size()), paletteCellCount);
    for (int k = 0; k < paletteCellCount; ++k) {
        const Label* cell = picker.labelx(k);
        QVERIFY(cell);
        QCOMPARE(cell->objectName(), QStringLiteral("Labelx(%1)").arg(k));
        QVERIFY(cell->isVisible());
        QCOMPARE(cell->caption(), QString());
        const TwipsRect place = twipsGeometry(cell);
        // Every cell is 280 by 240 twips; only its corner varies with k.
        QCOMPARE(place, (TwipsRect{paletteCell(k).left, paletteCell(k).top, 280, 240}));
        QCOMPARE(cell->backColour(), paletteCell(k).colour);
    }
    // This surface colour is what later tests expect a pick on the bare surface to yield.
    QCOMPARE(background(picker.client()), pickerBackground);
    QCOMPARE(twipsGeometry(picker.picture1()), (TwipsRect{120, 2160, 5295, 1095}));
}

void TestForm4::numbersAndInstructionAreWritten()
{
    SheetFixture f;
    Form4& picker = openPicker(f);
    // The client is grabbed once, and the image is then probed in twip rectangles.
    const QImage surface = picker.client()->grab().toImage();
    // Above each cell of the first row its number; under the rows the instruction.
    for (int j = 0; j < paletteRowLength; ++j)
        QVERIFY2(writtenPixels(surface, paletteCell(j).left, 15, 280, 225) > 0,
                 qPrintable(QString::number(j)));
    // The band at 1820 twips covers pixel rows 121 to 136. More than 50 dark pixels there means
    // text was drawn, not just a stray mark.
    QVERIFY(writtenPixels(surface, 150, 1820, 3600, 240) > 50);
    // Between the rows nothing is written.
    QCOMPARE(writtenPixels(surface, 120, 1650, 4480, 150), 0);
}

void TestForm4::cellPickColoursCaptionsAndTitle()
{
    SheetFixture f;
    // Three pictures are laid with captions, then a fourth with false as its second argument, then
    // dropCaption is applied to picture 2. The loop below checks captions 1 and 3 only.
    f.layPictures(3);
    f.lay(4, false);
    Form2& sheet = f.program().form2();
    test::dropCaption(f.program().sheet(), 2);
    // Read before the pick to show that a caption pick leaves the sheet itself untouched.
    const std::uint32_t sheetBefore = background(sheet.picture1());
    // The m121(0) route aims the picker at captions. midasicol is 0 after a pick, and 1 when the
    // picker is closed without one (see closeWithoutPickCarriesTheCaptionTarget).
    QVERIFY(f.choose(QStringLiteral("m121(0)")));
    auto* picker = static_cast<Form4*>(f.program().loadedForm(4));
    QVERIFY(picker);
    click(*picker, picker->labelx(17));

    const std::uint32_t chosen = paletteCell(17).colour;
    // One pick reaches the caption template, each existing caption and the title label, then
    // unloads the picker without showing any message box.
    QCOMPARE(f.program().sheet().captionTemplate().backColour, chosen);
    for (int n : {1, 3})
        QCOMPARE(test::labelx(sheet, n)->backColour(), chosen);
    QCOMPARE(test::label1(sheet)->backColour(), chosen);
    QCOMPARE(f.program().state().midasicol, std::int16_t(0));
    QVERIFY(!f.program().loadedForm(4));
    QCOMPARE(background(sheet.picture1()), sheetBefore);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void TestForm4::cellPickColoursTheSheetBackground()
{
    SheetFixture f;
    f.layPictures(2);
    Form2& sheet = f.program().form2();
    // Captured before opening, so the test can show that a pick made through m72 leaves the
    // captions alone.
    const std::uint32_t captionBefore = test::labelx(sheet, 1)->backColour();
    const std::uint32_t sheetBefore = background(&sheet);
    Form4& picker = openPicker(f);
    click(picker, picker.labelx(63));
    const std::uint32_t chosen = paletteCell(63).colour;
    // The same colour must appear in four places: Form1's Label11, the canvas's painted pixel, the
    // palette of Form2's picture1, and Form3's palette.
    QCOMPARE(f.program().form1().label(QStringLiteral("Label11"))->backColour(), chosen);
    QCOMPARE(background(&sheet), chosen);
    QCOMPARE(background(sheet.picture1()), chosen);
    QCOMPARE(background(&f.program().form3()), chosen);
    QCOMPARE(test::labelx(sheet, 1)->backColour(), captionBefore);
    QCOMPARE(f.program().state().midasicol, std::int16_t(0));
    QVERIFY(!f.program().loadedForm(4));
    // The sheet shows it between the pictures.
    const QImage shown = sheet.picture1()->grab().toImage();
    // Pixel (2, height - 2) of picture1's own rendering, an area with no picture on it.
    QCOMPARE(fromQColor(shown.pixelColor(2, shown.height() - 2)), chosen);

    // Undone, the colour leaves every window that showed it.
    pressKey(&shownWindow(f.program(), QStringLiteral("Form2")), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.program().sheet().background(), sheetBefore);
    QCOMPARE(f.program().form1().label(QStringLiteral("Label11"))->backColour(), sheetBefore);
    QCOMPARE(background(&sheet), sheetBefore);
    QCOMPARE(background(&f.program().form3()), sheetBefore);
}

void TestForm4::windowBackgroundPicksGrey()
{
    SheetFixture f;
    f.layPictures(1);
    QVERIFY(f.choose(QStringLiteral("m121(0)")));
    auto* picker = static_cast<Form4*>(f.program().loadedForm(4));
    // Between cell 0 and the window's edge, and between two rows.
    click(*picker, picker->client(), QPoint(3, 20));
    // The caption target takes the surface colour just as it would take a cell's.
    QCOMPARE(test::labelx(f.program().form2(), 1)->backColour(), pickerBackground);
    QCOMPARE(test::label1(f.program().form2())->backColour(), pickerBackground);
    QVERIFY(!f.program().loadedForm(4));

    Form4& again = openPicker(f);
    click(again, again.client(), QPoint(60, 1020 / 15 + 1));
    QCOMPARE(f.program().form1().label(QStringLiteral("Label11"))->backColour(), pickerBackground);
    QVERIFY(!f.program().loadedForm(4));
}

void TestForm4::stripPicksWhatItShows()
{
    SheetFixture f;
    Form4& picker = openPicker(f);
    const QPoint at(200, 40);
    // The colour is sampled from the strip's own rendering at the point about to be clicked, so
    // the test doesn't depend on how the strip is drawn.
    const std::uint32_t shown = fromQColor(picker.picture1()->grab().toImage().pixelColor(at));
    // Needed so that a strip pick can't be mistaken for a pick on the surrounding surface.
    QVERIFY(shown != pickerBackground);
    click(picker, picker.picture1(), at);
    QCOMPARE(f.program().form1().label(QStringLiteral("Label11"))->backColour(), shown);
    QCOMPARE(background(f.program().form2().picture1()), shown);
    QVERIFY(!f.program().loadedForm(4));
}

void TestForm4::aPickNeedsTheSamePlaceUnderPressAndRelease_data()
{
    // pressOn and releaseOn name places that the place lambda resolves. An empty picked means the
    // press and release must pick nothing; otherwise it names the place whose colour the sheet
    // must take.
    QTest::addColumn<QString>("pressOn");
    QTest::addColumn<QString>("releaseOn");
    QTest::addColumn<QString>("picked");
    QTest::newRow("cell to the grey surface") << "cell 17"
                                              << "surface"
                                              << "";
    QTest::newRow("the grey surface to a cell") << "surface"
                                                << "cell 17"
                                                << "";
    QTest::newRow("cell to another cell") << "cell 17"
                                          << "cell 18"
                                          << "";
    QTest::newRow("strip to a cell") << "strip"
                                     << "cell 17"
                                     << "";
    QTest::newRow("cell to the strip") << "cell 17"
                                       << "strip"
                                       << "";
    // Only the two rows whose press and release share a place expect a pick.
    QTest::newRow("within one cell") << "cell 17"
                                     << "cell 17"
                                     << "cell 17";
    QTest::newRow("within the surface") << "surface"
                                        << "surface"
                                        << "surface";
}

void TestForm4::aPickNeedsTheSamePlaceUnderPressAndRelease()
{
    QFETCH(QString, pressOn);
    QFETCH(QString, releaseOn);
    QFETCH(QString, picked);
    SheetFixture f;
    Form4& picker = openPicker(f);
    // Events are sent through the window handle, so the test first waits until the window is shown
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // "surface" maps to the client at (3, 20) and "strip" to picture1 at (200, 40). Any other name
    // is "cell " followed by an index, and mid(5) drops that five-character prefix, so "cell 17"
    // gives labelx(17) at (5, 5).
    const auto place = [&picker](const QString& name) -> std::pair<QWidget*, QPoint> {
        if (name == QLatin1String("surface"))
            return {picker.client(), QPoint(3, 20)};
        if (name == QLatin1String("strip"))
            return {picker.picture1(), QPoint(200, 40)};
        return {picker.labelx(name.mid(5).toInt()), QPoint(5, 5)};
    };
    const std::uint32_t before = background(f.program().form2().picture1());
    const auto [from, fromPoint] = place(pressOn);
    const auto [to, toPoint] = place(releaseOn);
    pressMoveRelease(picker, from, fromPoint, to, toPoint);
    // No pick means the picker stays loaded and the sheet keeps its earlier colour.
    if (picked.isEmpty()) {
        QVERIFY(f.program().loadedForm(4));
        QCOMPARE(background(f.program().form2().picture1()), before);
        return;
    }
    // "surface" and "cell 17" are the only non-empty values of picked in the data, so anything but
    // "surface" expects cell 17's colour.
    const std::uint32_t expected =
        picked == QLatin1String("surface") ? pickerBackground : paletteCell(17).colour;
    QCOMPARE(background(f.program().form2().picture1()), expected);
    QVERIFY(!f.program().loadedForm(4));
}

void TestForm4::closeWithoutPickCarriesTheCaptionTarget()
{
    SheetFixture f;
    f.layPictures(2);
    Form2& sheet = f.program().form2();
    const std::uint32_t sheetBefore = background(sheet.picture1());
    QVERIFY(f.choose(QStringLiteral("m121(0)")));
    // Closing the form directly, with no pick, unloads form 4 but leaves midasicol at 1.
    f.program().loadedForm(4)->close();
    QVERIFY(!f.program().loadedForm(4));
    QCOMPARE(f.program().state().midasicol, std::int16_t(1));

    // Reopened through m72, which on its own targets the background (as in
    // cellPickColoursTheSheetBackground). With midasicol still 1, the pick goes to the captions
    // instead.
    Form4& picker = openPicker(f);
    click(picker, picker.labelx(40));
    QCOMPARE(test::labelx(sheet, 2)->backColour(), paletteCell(40).colour);
    QCOMPARE(test::label1(sheet)->backColour(), paletteCell(40).colour);
    QCOMPARE(background(sheet.picture1()), sheetBefore);
    QCOMPARE(f.program().state().midasicol, std::int16_t(0));
    // Closing the picker must not end the program.
    QVERIFY(!f.ended());
}

void TestForm4::eachOpeningShowsAllCellsAgain()
{
    SheetFixture f;
    Form4& first = openPicker(f);
    // Clicking cell 5 unloads the first picker, so the next call loads a new one.
    click(first, first.labelx(5));
    QVERIFY(!f.program().loadedForm(4));
    Form4& second = openPicker(f);
    // The new form has the full control array again, and its cell 79 is shown.
    QCOMPARE(int(second.labelxArray().indexes().size()), paletteCellCount);
    QVERIFY(second.labelx(79)->isVisible());
    // A second opening while it is open brings the same window to the front.
    QCOMPARE(&openPicker(f), &second);
}

void TestForm4::screenshots()
{
    // Pictures of the picker and of a sheet with coloured, framed captions and a titled
    // album, for a person to look at (saved when KUMI_SCREENSHOT_DIR names a folder).
    SheetFixture f;
    Form2& sheet = f.program().form2();
    // Four 72×54 pictures filled with hues 70, 140, 210 and 280, so each shows a different colour.
    // The image is passed as the third argument to lay.
    for (int n = 1; n <= 4; ++n) {
        QImage picture(72, 54, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 70, 160, 200));
        QVERIFY(f.lay(n, true, picture));
    }
    sheet.show();
    // m141(1) and al11(1) are chosen before the title is edited; their effect is seen only in the
    // saved pictures.
    QVERIFY(f.choose(QStringLiteral("m141(1)")));
    QVERIFY(f.choose(QStringLiteral("al11(1)")));
    test::label1(sheet)->setCaption(QStringLiteral("夏の旅 2026"));
    test::label1(sheet)->setFontName(QStringLiteral("ＭＳ 明朝"));
    test::label1(sheet)->setFontSize(24);
    QVERIFY(f.choose(QStringLiteral("m121(0)")));
    auto* picker = static_cast<Form4*>(f.program().loadedForm(4));
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    // Grabbed before the click, because a pick unloads the picker.
    const QImage pickerShot = picker->grab().toImage();
    click(*picker, picker->labelx(21));
    const QImage sheetShot = sheet.grab().toImage();
    QVERIFY(!pickerShot.isNull());
    // Point (2, 2) of caption 1 is mapped into Form2's coordinates to read the sheet's rendering
    // at the caption's corner.
    const QPoint captionCorner = test::labelx(sheet, 1)->mapTo(&sheet, QPoint(2, 2));
    QCOMPARE(fromQColor(sheetShot.pixelColor(captionCorner)), paletteCell(21).colour);
    // The caption's text is written in dark letters on the chosen colour.
    const QImage caption = test::labelx(sheet, 1)->grab().toImage();
    // Multiplying the caption's pixel size by 15 turns the whole image into twips for
    // writtenPixels. For example, a 100-pixel-wide caption gives 1500 twips, which maps back to
    // columns 0 to 99.
    QVERIFY(writtenPixels(caption, 0, 0, 15.0 * caption.width(), 15.0 * caption.height()) > 10);
    const QString folder = qEnvironmentVariable("KUMI_SCREENSHOT_DIR");
    // Without KUMI_SCREENSHOT_DIR set, the images are only checked, never written.
    if (!folder.isEmpty()) {
        QVERIFY(pickerShot.save(QDir(folder).filePath(QStringLiteral("picker.png"))));
        QVERIFY(sheetShot.save(QDir(folder).filePath(QStringLiteral("sheet.png"))));
    }
}

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
