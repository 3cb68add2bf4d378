// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture.h"
#include "testfiles.h"
#include "viewer/fitting.h"
#include "viewer/pictureprefetcher.h"
#include "viewer/stepping.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

// Qt Test suite that checks the viewer's rules one by one: fitting a picture into a box, the
// window and picture geometry of each display mode, centring, decode size, reading a number from a
// label, stepping and the failure rule, slideshow timing, and when the prefetcher hands out a
// picture it decoded ahead. Each test slot has a matching _data slot that builds a table of named
// columns and rows, and QTest runs the test once per row with QFETCH reading each column by name.
// Every test but the last calls one free function and compares its result. The prefetcher test
// builds its own files in a temporary directory, so no state is shared between rows or tests.
class TestViewerRules : public QObject
{
    Q_OBJECT
private slots:
    void fitsPicture_data();
    void fitsPicture();
    void ratioComesFromTheOwnSize();
    void takesTheBoxFromASize_data();
    void takesTheBoxFromASize();
    void modeGeometryOnTheTestScreen_data();
    void modeGeometryOnTheTestScreen();
    void modeBoxesStayOnWideScreens_data();
    void modeBoxesStayOnWideScreens();
    void centresOnTheScreenHalvesToEven_data();
    void centresOnTheScreenHalvesToEven();
    void decodesNeverLargerThanTheScreen_data();
    void decodesNeverLargerThanTheScreen();
    void readsTheNumberLabel_data();
    void readsTheNumberLabel();
    void stepsWithinTheSheet_data();
    void stepsWithinTheSheet();
    void failureRuleMovesOnAndRunsTheFailedStepAgain_data();
    void failureRuleMovesOnAndRunsTheFailedStepAgain();
    void slideshowGoesOnWhileNumbersLast_data();
    void slideshowGoesOnWhileNumbersLast();
    void slideshowIntervalFromSeconds_data();
    void slideshowIntervalFromSeconds();
    void ticksKeepTimeFromTheStart_data();
    void ticksKeepTimeFromTheStart();
    void decodedAheadOnlyForTheSameFileAndSize_data();
    void decodedAheadOnlyForTheSameFileAndSize();
};

void TestViewerRules::fitsPicture_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<float>("oritu");
    QTest::addColumn<QSizeF>("size");

    // The ratio (height over width) is compared with the box's oritu: below it the width is
    // filled, so 0.5 gives 15360 x 15360 * 0.5 = 7680; at or above it the height is filled, so 1.5
    // gives 11520 / 1.5 = 7680 x 11520.
    QTest::newRow("landscape flatter than the box fills its width")
        << 0.5 << 15360 << 11520 << 0.75f << QSizeF(15360, 7680);
    QTest::newRow("portrait fills the height")
        << 1.5 << 15360 << 11520 << 0.75f << QSizeF(7680, 11520);
    // The 1000 x 500 box is 2:1, yet oritu 0.75 decides the branch, not the two sides; an equal
    // ratio fills the height, giving 500 / 0.75, about 666.67, by 500.
    QTest::newRow("equal ratio takes the height branch")
        << 0.75 << 1000 << 500 << 0.75f << QSizeF(500 / 0.75, 500);
    QTest::newRow("just below the box ratio takes the width branch")
        << 0.7499 << 1000 << 500 << 0.75f << QSizeF(1000, 749.9);
    // With oritu 0 every positive ratio counts as at or above it, so the height is filled even
    // when the result, 11520 / 0.5 = 23040, is wider than the box.
    QTest::newRow("start-up box has no ratio yet: always the height")
        << 0.5 << 15360 << 11520 << 0.0f << QSizeF(23040, 11520);
    // 2.0 is above 0.5, so the height 1500 is kept and the width is 1500 / 2 = 750.
    QTest::newRow("free-size frame") << 2.0 << 3000 << 1500 << 0.5f << QSizeF(750, 1500);
}

void TestViewerRules::fitsPicture()
{
    QFETCH(double, ratio);
    QFETCH(int, boxWidth);
    QFETCH(int, boxHeight);
    QFETCH(float, oritu);
    QFETCH(QSizeF, size);
    // fitPicture returns an optional-like value that is empty when no fit is possible, as the
    // checks in ratioComesFromTheOwnSize show.
    const auto fitted = fitPicture(ratio, {boxWidth, boxHeight, oritu});
    QVERIFY(fitted);
    // QCOMPARE on doubles is a fuzzy comparison, so results such as 500 / 0.75 and 749.9 need not
    // match to the last bit.
    QCOMPARE(fitted->width(), size.width());
    QCOMPARE(fitted->height(), size.height());
}

void TestViewerRules::ratioComesFromTheOwnSize()
{
    // A slot bitmap of 300 x 200 pixels: its own size in hundredths of a millimetre.
    const QSize own = himetricFromPixels(QSize(300, 200));
    const auto ratio = pictureRatio(own);
    QVERIFY(ratio);
    // The expected ratio is taken from the converted size rather than from 200 / 300, so it
    // follows whatever rounding the pixel-to-himetric conversion does.
    QCOMPARE(*ratio, double(own.height()) / own.width());
    // A zero width or height gives no ratio, so there is no division by zero.
    QVERIFY(!pictureRatio(QSize(0, 200)));
    QVERIFY(!pictureRatio(QSize(300, 0)));
    // A zero or infinite ratio gives no fit at all rather than a zero-sized or endless box.
    QVERIFY(!fitPicture(0, {15360, 11520, 0.75f}));
    QVERIFY(!fitPicture(std::numeric_limits<double>::infinity(), {15360, 11520, 0.75f}));
}

void TestViewerRules::takesTheBoxFromASize_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("pwidth3");
    QTest::addColumn<int>("pheight3");

    QTest::newRow("the screen") << 15360.0 << 11520.0 << true << 15360 << 11520;
    // Half values round to even: 100.5 goes down to 100 and 50.5 to 50, while 101.5 goes up to 102
    // and 51.5 to 52.
    QTest::newRow("halves to even, down") << 100.5 << 50.5 << true << 100 << 50;
    QTest::newRow("halves to even, up") << 101.5 << 51.5 << true << 102 << 52;
    QTest::newRow("no width") << 0.0 << 300.0 << false << 0 << 0;
    // 0.4 rounds to a height of 0, and a box with a zero side is refused just like one with no
    // width.
    QTest::newRow("rounds to no height") << 300.0 << 0.4 << false << 0 << 0;
}

void TestViewerRules::takesTheBoxFromASize()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(bool, taken);
    QFETCH(int, pwidth3);
    QFETCH(int, pheight3);
    const auto box = boxFromSize(width, height);
    QCOMPARE(bool(box), taken);
    if (!box)
        return;
    QCOMPARE(box->pwidth3, pwidth3);
    QCOMPARE(box->pheight3, pheight3);
    // oritu is the rounded height over the rounded width, worked out in double and narrowed to
    // float; for the screen that is 11520 / 15360 = 0.75.
    QCOMPARE(box->oritu, static_cast<float>(double(pheight3) / pwidth3));
}

void TestViewerRules::modeGeometryOnTheTestScreen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("windowState");
    QTest::addColumn<double>("windowTop");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRectF>("picture");

    // The 1024 x 768 test screen is 15360 x 11520 twips.
    QTest::newRow("0 full width, window 300 above")
        << 0 << 0 << -300.0 << true << QRectF(0, 0, 15360, 11520);
    // Rows name the states as full width, maximized and so on; the test only compares the number
    // modeGeometry returns.
    QTest::newRow("1 full width, maximized") << 1 << 2 << 0.0 << true << QRectF(0, 0, 15360, 11520);
    // The own-size mode does not stretch, so its picture rectangle is left empty and not compared.
    QTest::newRow("2 own size") << 2 << 2 << 0.0 << false << QRectF();
    // Mode 3 keeps 1100 twips to each side, so it is 15360 - 2200 = 13160 wide and 0.75 * 13160 =
    // 9870 high, from 850 down.
    QTest::newRow("3 middle") << 3 << 2 << 0.0 << true
                              << QRectF(1100, 850, 15360 - 2200, 0.75 * (15360 - 2200));
    // Mode 4 keeps 2500 to each side: 10360 wide, 7770 high, from 1500 down.
    QTest::newRow("4 small") << 4 << 2 << 0.0 << true
                             << QRectF(2500, 1500, 15360 - 5000, 0.75 * (15360 - 5000));
    QTest::newRow("5 free size") << 5 << 2 << 0.0 << true << QRectF(0, 0, 15360, 11520);
}

void TestViewerRules::modeGeometryOnTheTestScreen()
{
    QFETCH(int, mode);
    QFETCH(int, windowState);
    QFETCH(double, windowTop);
    QFETCH(bool, stretch);
    QFETCH(QRectF, picture);
    // The three-argument call gives no usable area, which the 4:3 rows treat as the whole screen.
    const ModeGeometry g = modeGeometry(mode, 15360, 11520);
    QCOMPARE(g.windowState, windowState);
    // The window always covers the whole screen size; only its top differs, 300 twips above the
    // screen in mode 0.
    QCOMPARE(g.window, (TwipsRect{0, windowTop, 15360, 11520}));
    QCOMPARE(g.stretch, stretch);
    // Only stretched modes have a picture rectangle worth comparing.
    if (stretch)
        QCOMPARE(g.picture,
                 (TwipsRect{picture.left(), picture.top(), picture.width(), picture.height()}));
}

void TestViewerRules::modeBoxesStayOnWideScreens_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSizeF>("screen"); // twips
    QTest::addColumn<double>("availableTop");
    QTest::addColumn<double>("availableHeight");
    QTest::addColumn<QRectF>("picture");
    // 1280 x 800 is 19200 x 12000 twips: each box as wide as before, as high as the screen
    // takes with the margin below that the mode keeps on a 4:3 screen.
    const QSizeF wide(19200, 12000);
    QTest::newRow("1280x800 mode 0 moves below the window's overhang")
        << 0 << wide << 0.0 << 12000.0 << QRectF(0, 300, 19200, 11700);
    QTest::newRow("1280x800 mode 1") << 1 << wide << 0.0 << 12000.0 << QRectF(0, 0, 19200, 12000);
    // On a 4:3 screen mode 3 leaves 11520 - 850 - 9870 = 800 below. Here 0.75 * 17000 = 12750
    // would not fit in 12000, so the height becomes 12000 - 850 - 800 = 10350.
    QTest::newRow("1280x800 mode 3")
        << 3 << wide << 0.0 << 12000.0 << QRectF(1100, 850, 17000, 12000 - 850 - 800);
    // Mode 4 leaves 11520 - 1500 - 7770 = 2250 below on 4:3, so here it is 19200 - 5000 = 14200
    // wide and 12000 - 1500 - 2250 = 8250 high.
    QTest::newRow("1280x800 mode 4")
        << 4 << wide << 0.0 << 12000.0 << QRectF(2500, 1500, 14200, 12000 - 1500 - 2250);
    QTest::newRow("1280x800 mode 5") << 5 << wide << 0.0 << 12000.0 << QRectF(0, 0, 19200, 12000);
    const QSizeF fullHd(28800, 16200);
    // Mode 0's window starts 300 above the screen, so the box starts 300 into the window and is
    // 16200 - 300 = 15900 high.
    QTest::newRow("1920x1080 mode 0")
        << 0 << fullHd << 0.0 << 16200.0 << QRectF(0, 300, 28800, 15900);
    // 0.75 * 26600 = 19950 exceeds 16200, so the height is capped at 16200 - 850 - 800 = 14550.
    QTest::newRow("1920x1080 mode 3")
        << 3 << fullHd << 0.0 << 16200.0 << QRectF(1100, 850, 26600, 16200 - 850 - 800);
    // Under a panel of 600 twips at the bottom of a 4:3 screen.
    QTest::newRow("1024x768 above a panel, mode 0")
        << 0 << QSizeF(15360, 11520) << 0.0 << 10920.0 << QRectF(0, 300, 15360, 10920);
    // With a 600-twip panel below, mode 1's box shrinks to the free 10920 while keeping the full
    // width.
    QTest::newRow("1024x768 above a panel, mode 1")
        << 1 << QSizeF(15360, 11520) << 0.0 << 10920.0 << QRectF(0, 0, 15360, 10920);
    // Under a panel at the top, mode 0's box starts where the free part does.
    QTest::newRow("1280x800 under a top panel, mode 0")
        << 0 << wide << 405.0 << 11595.0 << QRectF(0, 705, 19200, 11295);
    // Where the 4:3 box fits, nothing changes.
    QTest::newRow("1600x1200 mode 3")
        << 3 << QSizeF(24000, 18000) << 0.0 << 18000.0 << QRectF(1100, 850, 21800, 0.75 * 21800);
}

void TestViewerRules::modeBoxesStayOnWideScreens()
{
    QFETCH(int, mode);
    QFETCH(QSizeF, screen);
    QFETCH(double, availableTop);
    QFETCH(double, availableHeight);
    QFETCH(QRectF, picture);
    // For the top-panel row the box's screen top is -300 + 705 = 405, the top of the free part,
    // and its bottom is 405 + 11295 = 11700, the window's bottom.
    const ModeGeometry g =
        modeGeometry(mode, screen.width(), screen.height(), availableTop, availableHeight);
    QCOMPARE(g.picture,
             (TwipsRect{picture.left(), picture.top(), picture.width(), picture.height()}));
    // The box lies on the part of the screen the window shows.
    const double top = g.window.top + g.picture.top;
    // The three checks hold for every row: the box starts inside the free area and ends inside
    // both it and the window.
    QVERIFY(top >= availableTop);
    QVERIFY(top + g.picture.height <= availableTop + availableHeight);
    QVERIFY(top + g.picture.height <= g.window.top + g.window.height);
    // The window itself stays as it was.
    QCOMPARE(g.window.top, mode == 0 ? -300.0 : 0.0);
}

void TestViewerRules::centresOnTheScreenHalvesToEven_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QPointF>("place");

    // The place is half the leftover space: (15360 - 1000) / 2 = 7180 and (11520 - 600) / 2 =
    // 5460.
    QTest::newRow("even margins") << QSizeF(1000, 600) << QPointF(7180, 5460);
    // (15360 - 999) / 2 = 7180.5 rounds to the even 7180, and (11520 - 601) / 2 = 5459.5 rounds to
    // 5460.
    QTest::newRow("half twip to the even 7180") << QSizeF(999, 601) << QPointF(7180, 5460);
    // 7178.5 and 5458.5 round down to the even 7178 and 5458.
    QTest::newRow("half twip to the even 7178") << QSizeF(1003, 603) << QPointF(7178, 5458);
    // A picture larger than the screen gets negative coordinates, (15360 - 20000) / 2 = -2320, and
    // is not clamped.
    QTest::newRow("larger than the screen") << QSizeF(20000, 12000) << QPointF(-2320, -240);
}

void TestViewerRules::centresOnTheScreenHalvesToEven()
{
    QFETCH(QSizeF, picture);
    QFETCH(QPointF, place);
    QCOMPARE(centredOnScreen(picture, QSizeF(15360, 11520)), place);
}

void TestViewerRules::decodesNeverLargerThanTheScreen_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("decoded");

    QTest::newRow("fits") << QSize(800, 600) << QSize(800, 600);
    // One factor shrinks both sides: 2048 needs 0.5 to fit 1024, so 768 becomes 384.
    QTest::newRow("too wide keeps its shape") << QSize(2048, 768) << QSize(1024, 384);
    QTest::newRow("too high keeps its shape") << QSize(500, 1536) << QSize(250, 768);
    // An empty shown size still yields 1 x 1, so the decoder is never asked for a zero size.
    QTest::newRow("nothing to show still decodes a pixel") << QSize(0, 0) << QSize(1, 1);
}

void TestViewerRules::decodesNeverLargerThanTheScreen()
{
    QFETCH(QSize, shown);
    QFETCH(QSize, decoded);
    QCOMPARE(decodeSize(shown, QSize(1024, 768)), decoded);
}

void TestViewerRules::readsTheNumberLabel_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("number"); // -1: none

    // The row names say the selection caption is written with a digit zero and the stepping
    // caption with a letter O; both must read back as the same number.
    QTest::newRow("from the selection, digit zero") << selectedNumberCaption("7") << 7;
    QTest::newRow("from stepping, letter O") << steppedNumberCaption(8) << 8;
    // Leading spaces are skipped and numbers of more than one digit are read.
    QTest::newRow("two digits") << QStringLiteral("  N0. 12") << 12;
    QTest::newRow("empty selection") << selectedNumberCaption("") << -1;
    // A caption with no number after the mark, or with something that is not a number, gives none.
    QTest::newRow("design caption") << QStringLiteral("画像NO") << -1;
    QTest::newRow("no number") << QStringLiteral("  NO.x") << -1;
}

void TestViewerRules::readsTheNumberLabel()
{
    QFETCH(QString, caption);
    QFETCH(int, number);
    const auto read = numberFromLabel(caption);
    QCOMPARE(read ? *read : -1, number);
}

void TestViewerRules::stepsWithinTheSheet_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("maxid");
    QTest::addColumn<int>("target"); // -1: the end

    // Stepping moves by one inside 1..maxid and gives none once it would pass either end.
    QTest::newRow("forward") << 7 << stepForward << 10 << 8;
    QTest::newRow("forward onto the last") << 9 << stepForward << 10 << 10;
    QTest::newRow("forward from the last") << 10 << stepForward << 10 << -1;
    QTest::newRow("backward") << 2 << stepBackward << 10 << 1;
    QTest::newRow("backward from the first") << 1 << stepBackward << 10 << -1;
    // With maxid 0 there is nothing to step to, whatever the current number.
    QTest::newRow("empty sheet") << 1 << stepForward << 0 << -1;
    // A direction of 0, as from the middle button, never moves.
    QTest::newRow("middle button") << 5 << 0 << 10 << -1;
}

void TestViewerRules::stepsWithinTheSheet()
{
    QFETCH(int, current);
    QFETCH(int, direction);
    QFETCH(int, maxid);
    QFETCH(int, target);
    const auto next = stepTarget(current, direction, maxid);
    QCOMPARE(next ? *next : -1, target);
}

void TestViewerRules::failureRuleMovesOnAndRunsTheFailedStepAgain_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    // "step:number" pairs that fail
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<int>("finished"); // -1: ran out
    QTest::addColumn<QStringList>("trace");

    // Each trace entry is step:number; with nothing failing, all three steps run once on the start
    // number.
    QTest::newRow("nothing fails")
        << 5 << 1 << QStringList() << 5 << QStringList{"0:5", "1:5", "2:5"};
    // When step 1 fails on 5 the rule moves to 6 and runs step 1 again there, then step 2; step 0
    // is not repeated, and the number finished on is 6.
    QTest::newRow("second step fails once: the first is not run again")
        << 5 << 1 << QStringList{"1:5"} << 6 << QStringList{"0:5", "1:5", "1:6", "2:6"};
    QTest::newRow("backward over two failures") << 5 << -1 << QStringList{"1:5", "1:4"} << 3
                                                << QStringList{"0:5", "1:5", "1:4", "1:3", "2:3"};
    // Step 2 fails on 9 and 10; the next number, 11, is past maxid, so the run gives no result.
    QTest::newRow("forward runs out beyond the last")
        << 9 << 1 << QStringList{"2:9", "2:10"} << -1 << QStringList{"0:9", "1:9", "2:9", "2:10"};
    // Going backward from 1, step 0 fails and 0 counts as run out, so only one call is made.
    QTest::newRow("backward runs out below one")
        << 1 << -1 << QStringList{"0:1"} << -1 << QStringList{"0:1"};
}

void TestViewerRules::failureRuleMovesOnAndRunsTheFailedStepAgain()
{
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(QStringList, failing);
    QFETCH(int, finished);
    QFETCH(QStringList, trace);
    // The ran-out check below uses this maxid, so numbers beyond 10 or below 1 end the run.
    const int maxid = 10;
    QStringList ran;
    std::vector<DisplayStep> steps;
    for (int k = 0; k < 3; ++k) {
        // k is captured by value so each step records its own index; ran and failing are shared by
        // reference across all three steps.
        steps.push_back([&, k](int n) {
            const QString call = QStringLiteral("%1:%2").arg(k).arg(n);
            ran.append(call);
            // A step reports success by returning true, unless its step:number pair is listed as
            // failing.
            return !failing.contains(call);
        });
    }
    const auto result = runWithFailureRule(
        start, direction, steps, [&](int n) { return steppingRanOut(n, direction, maxid); });
    QCOMPARE(result ? *result : -1, finished);
    QCOMPARE(ran, trace);
}

void TestViewerRules::slideshowGoesOnWhileNumbersLast_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("stp");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("goesOn");

    // The next number is the shown one plus stp; the show goes on only while it stays within
    // 1..10, so 11 and 0 stop it.
    QTest::newRow("ascending") << 3 << 1 << 4 << true;
    QTest::newRow("ascending onto the last") << 9 << 1 << 10 << true;
    QTest::newRow("ascending after the last") << 10 << 1 << 11 << false;
    QTest::newRow("descending onto the first") << 2 << -1 << 1 << true;
    QTest::newRow("descending after the first") << 1 << -1 << 0 << false;
}

void TestViewerRules::slideshowGoesOnWhileNumbersLast()
{
    QFETCH(int, shown);
    QFETCH(int, stp);
    QFETCH(int, next);
    QFETCH(bool, goesOn);
    QCOMPARE(slideshowNext(shown, stp, 10), (SlideshowNext{next, goesOn}));
}

void TestViewerRules::slideshowIntervalFromSeconds_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("milliseconds"); // -1: refused

    QTest::newRow("listed 5") << "5" << 5000;
    QTest::newRow("listed 7") << "7" << 7000;
    // Seconds are read as a decimal number, trimmed of spaces and turned into milliseconds: 2.5
    // gives 2500.
    QTest::newRow("typed 2.5") << "2.5" << 2500;
    QTest::newRow("spaces around") << " 3 " << 3000;
    // 0.0004 s is 0.4 ms, which rounds to no interval at all and is refused like zero.
    QTest::newRow("below half a millisecond is no interval") << "0.0004" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("no number") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    // 3000000 s is 3e9 ms, more than an int can hold, so it is refused.
    QTest::newRow("beyond what a timer takes") << "3000000" << -1;
}

void TestViewerRules::slideshowIntervalFromSeconds()
{
    QFETCH(QString, seconds);
    QFETCH(int, milliseconds);
    const auto interval = slideshowInterval(seconds);
    QCOMPARE(interval ? *interval : -1, milliseconds);
}

void TestViewerRules::ticksKeepTimeFromTheStart_data()
{
    QTest::addColumn<qint64>("ranTick");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("nextTick");
    QTest::addColumn<qint64>("wait");

    QTest::newRow("first tick on time")
        << qint64(1) << qint64(5000) << 5000 << qint64(2) << qint64(5000);
    // Tick 2 is due at 2 * 5000 = 10000, so running tick 1 at 5030 leaves a wait of 4970, not a
    // full interval.
    QTest::newRow("late by 30 ms: the next keeps its time")
        << qint64(1) << qint64(5030) << 5000 << qint64(2) << qint64(4970);
    QTest::newRow("third tick late by 2 ms")
        << qint64(3) << qint64(7502) << 2500 << qint64(4) << qint64(2498);
    // Tick 2 ran at 9999, one millisecond before 10000, but the next due is tick 3 at 15000, a
    // wait of 5001.
    QTest::newRow("a millisecond early: no second tick at once")
        << qint64(2) << qint64(9999) << 5000 << qint64(3) << qint64(5001);
    // At 11200 tick 2's time of 10000 has passed, so it is skipped and tick 3 at 15000 is 3800
    // away.
    QTest::newRow("later than a whole interval: the passed one is skipped")
        << qint64(1) << qint64(11200) << 5000 << qint64(3) << qint64(3800);
    QTest::newRow("late by exactly an interval: it stands for the tick due now")
        << qint64(1) << qint64(10000) << 5000 << qint64(3) << qint64(5000);
    // 31000 lies between ticks 10 and 11 of 3000 each, so tick 11 at 33000 is next, 2000 away.
    QTest::newRow("several intervals late")
        << qint64(4) << qint64(31000) << 3000 << qint64(11) << qint64(2000);
    // Tick 2 is due at 4e9 ms, beyond a 32-bit int, so the sum must be worked out in 64 bits.
    QTest::newRow("long interval in milliseconds")
        << qint64(1) << qint64(2'000'000'001) << 2'000'000'000 << qint64(2)
        << qint64(1'999'999'999);
}

void TestViewerRules::ticksKeepTimeFromTheStart()
{
    QFETCH(qint64, ranTick);
    QFETCH(qint64, elapsed);
    QFETCH(int, interval);
    QFETCH(qint64, nextTick);
    QFETCH(qint64, wait);
    const SlideshowDue due = nextSlideshowDue(ranTick, elapsed, interval);
    QCOMPARE(due.tick, nextTick);
    QCOMPARE(due.wait, wait);
    // The next tick is due a whole number of intervals after the start.
    QCOMPARE(elapsed + due.wait, due.tick * interval);
}

void TestViewerRules::decodedAheadOnlyForTheSameFileAndSize_data()
{
    QTest::addColumn<QString>("asked"); // file name asked for
    QTest::addColumn<QSize>("askedSize");
    QTest::addColumn<QString>("taken"); // file name taken
    QTest::addColumn<QSize>("takenSize");
    QTest::addColumn<bool>("changed"); // the file was written again in between
    QTest::addColumn<bool>("handedOut");

    const QSize shown(240, 160);
    QTest::newRow("same file and size") << "a.jpg" << shown << "a.jpg" << shown << false << true;
    // An invalid QSize asks for the picture at its own size; the same on both sides still matches.
    QTest::newRow("at its own size") << "a.jpg" << QSize() << "a.jpg" << QSize() << false << true;
    QTest::newRow("another size") << "a.jpg" << shown << "a.jpg" << QSize(241, 160) << false
                                  << false;
    QTest::newRow("another file") << "a.jpg" << shown << "b.jpg" << shown << false << false;
    QTest::newRow("the file changed since")
        << "a.jpg" << shown << "a.jpg" << shown << true << false;
    // The drawing file holds a metafile under a .jpg name, and the prefetcher must still hand it
    // out.
    QTest::newRow("a metafile under a photo's name, decoded ahead like any picture")
        << "drawing.jpg" << shown << "drawing.jpg" << shown << false << true;
}

void TestViewerRules::decodedAheadOnlyForTheSameFileAndSize()
{
    QFETCH(QString, asked);
    QFETCH(QSize, askedSize);
    QFETCH(QString, taken);
    QFETCH(QSize, takenSize);
    QFETCH(bool, changed);
    QFETCH(bool, handedOut);
    // The temporary directory and every file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString a = test::writePicture(dir.path(), QStringLiteral("a.jpg"), QSize(600, 400));
    // b.jpg is drawn in red so its pixels differ from a.jpg's.
    test::writePicture(dir.path(), QStringLiteral("b.jpg"), QSize(600, 400), Qt::red);
    const QString drawing = dir.filePath(QStringLiteral("drawing.jpg"));
    QVERIFY(QFile::copy(test::testData(QStringLiteral("wmf/pillow--drawing.wmf")), drawing));
    // The header read must succeed, so the renamed metafile counts as a picture the viewer can
    // show.
    QVERIFY(readPictureHeader(drawing)); // a picture the viewer can show

    PicturePrefetcher prefetcher;
    prefetcher.request(dir.filePath(asked), askedSize);
    // The prefetcher holds a request as soon as it is made, before any decoding finishes.
    QVERIFY(prefetcher.holds());
    if (changed) {
        // The file is rewritten only after decoding ends, so the held picture belongs to the old
        // contents.
        prefetcher.waitUntilDecoded();
        test::writePicture(dir.path(), QStringLiteral("a.jpg"), QSize(600, 400), Qt::green);
        QFile file(a);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is moved five seconds ahead so it differs from the time the decode
        // saw.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    }
    const auto picture = prefetcher.take(dir.filePath(taken), takenSize);
    QCOMPARE(bool(picture), handedOut);
    // taken() counts the pictures handed out: 1 when the take matched, else 0.
    QCOMPARE(prefetcher.taken(), handedOut ? 1 : 0);
    if (picture)
        QCOMPARE(*picture, *loadPicture(dir.filePath(taken), takenSize));
    // Handed out or not, nothing is held afterwards.
    QVERIFY(!prefetcher.holds());
    // A second take for the same file and size finds nothing, since the first take emptied the
    // prefetcher.
    QVERIFY(!prefetcher.take(dir.filePath(taken), takenSize));
}

// Runs the suite under a non-GUI application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestViewerRules)
#include "tst_viewerrules.moc"
