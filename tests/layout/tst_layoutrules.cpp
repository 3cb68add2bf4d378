// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/captiontext.h"
#include "layout/nextslot.h"
#include "layout/previewfit.h"

#include <QTest>

using namespace kumi;

// Lets TwipsRect and SlotPlace be QTest data columns.
Q_DECLARE_METATYPE(kumi::TwipsRect)
Q_DECLARE_METATYPE(kumi::SlotPlace)

namespace {
// The picture template: left 15, width 75, height 1095, its top at the top margin 720.
constexpr TwipsRect pattern{15, 720, 75, 1095};
// The screen size the rows assume, in the same units as pattern; screenWidth is also the default
// sheet width.
constexpr double screenWidth = 15360;
constexpr double screenHeight = 11520;
} // namespace

class TestLayoutRules : public QObject
{
    Q_OBJECT
private slots:
    void nextSlotPlace_data();
    void nextSlotPlace();
    void slotWidthFollowsTheSpacingRule_data();
    void slotWidthFollowsTheSpacingRule();
    void sheetHeight_data();
    void sheetHeight();
    void sheetWidth_data();
    void sheetWidth();
    void previewFitsTheBox_data();
    void previewFitsTheBox();
    void dateText_data();
    void dateText();
    void sizeText_data();
    void sizeText();
    void captionOfEachKind_data();
    void captionOfEachKind();
};

void TestLayoutRules::nextSlotPlace_data()
{
    QTest::addColumn<TwipsRect>("previous");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("sheetWidth");
    QTest::addColumn<double>("maxtop");
    QTest::addColumn<SlotPlace>("expected");

    const TwipsRect first{210, 720, 4800, 3600};
    // The first left is 15 + 75 + 120 = 210, past the template. The new lowest edge is 720 + 1095
    // = 1815, the template's bottom.
    QTest::newRow("first picture of an empty sheet")
        << pattern << 4800.0 << screenWidth << 0.0 << SlotPlace{210, 720, 1815, false};
    // 210 + 4800 + 120 = 5130 across. The lowest edge rises to the previous bottom, 720 + 3600 =
    // 4320.
    QTest::newRow("second picture")
        << first << 4800.0 << screenWidth << 1815.0 << SlotPlace{5130, 720, 4320, false};
    QTest::newRow("right edge exactly at the sheet width stays")
        << first << 4800.0 << 9930.0 << 1815.0 << SlotPlace{5130, 720, 4320, false};
    // 5130 + 4800 = 9930 overflows 9929, so it wraps to left 210 and top 4320 + 350 = 4670.
    QTest::newRow("one twip more wraps")
        << first << 4800.0 << 9929.0 << 1815.0 << SlotPlace{210, 4670, 4320, true};
    QTest::newRow("fourth picture starts the next row")
        << TwipsRect{10050, 720, 4800, 3600} << 4800.0 << screenWidth << 4320.0
        << SlotPlace{210, 4670, 4320, true};
    // 210 + 16000 exceeds 15360, so even the first picture wraps: 1815 + 350 = 2165.
    QTest::newRow("first picture wider than the sheet")
        << pattern << 16000.0 << screenWidth << 0.0 << SlotPlace{210, 2165, 1815, true};
    QTest::newRow("proportional widths side by side")
        << TwipsRect{210, 720, 5400, 3600} << 2400.0 << screenWidth << 1815.0
        << SlotPlace{5730, 720, 4320, false};
    // 6000 + 4800 + 120 = 10920 fits, so it stays at the previous top, 300, and the lowest edge
    // stays 4320.
    QTest::newRow("last slot dragged up and right: beside it, at its top")
        << TwipsRect{6000, 300, 4800, 3600} << 4000.0 << screenWidth << 4320.0
        << SlotPlace{10920, 300, 4320, false};
    // 10920 + 4800 overflows. The previous bottom, 9600, is below 4320, so the row starts at 9600
    // + 350 = 9950.
    QTest::newRow("last slot dragged low: the new row goes under it")
        << TwipsRect{8000, 6000, 4800, 3600} << 4800.0 << screenWidth << 4320.0
        << SlotPlace{210, 9950, 9600, true};
    // 2330 + 14000 wraps. The remembered 8000 is lower than the previous bottom, 2220, so the top
    // is 8350.
    QTest::newRow("only the previous slot counts: a lower slot before it is remembered")
        << TwipsRect{210, 720, 2000, 1500} << 14000.0 << screenWidth << 8000.0
        << SlotPlace{210, 8350, 8000, true};
    QTest::newRow("previous bottom equal to the lowest edge")
        << TwipsRect{210, 720, 4800, 3600} << 12000.0 << screenWidth << 4320.0
        << SlotPlace{210, 4670, 4320, true};
}

void TestLayoutRules::nextSlotPlace()
{
    QFETCH(TwipsRect, previous);
    QFETCH(double, width);
    QFETCH(double, sheetWidth);
    QFETCH(double, maxtop);
    QFETCH(SlotPlace, expected);
    const SlotPlace place =
        kumi::nextSlotPlace({previous, pattern, width, sheetWidth, maxtop, 120, 350});
    QCOMPARE(place.left, expected.left);
    QCOMPARE(place.top, expected.top);
    QCOMPARE(place.maxtop, expected.maxtop);
    QCOMPARE(place.newRow, expected.newRow);
}

// Proportional widths are 3600 ÷ ratio: 3600 ÷ (2/3) = 5400, 3600 ÷ 1.5 = 2400, 3600 ÷ 0.75 =
// 4800. Rule 1 keeps 4800.
void TestLayoutRules::slotWidthFollowsTheSpacingRule_data()
{
    QTest::addColumn<int>("kankaku");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("expected");
    QTest::newRow("proportional, 3 : 2 landscape") << 0 << 2.0 / 3.0 << 5400.0;
    QTest::newRow("proportional, portrait of ratio 1.5") << 0 << 1.5 << 2400.0;
    QTest::newRow("proportional, 4 : 3") << 0 << 0.75 << 4800.0;
    QTest::newRow("equal spacing ignores the proportions") << 1 << 1.5 << 4800.0;
}

void TestLayoutRules::slotWidthFollowsTheSpacingRule()
{
    QFETCH(int, kankaku);
    QFETCH(double, ratio);
    QFETCH(double, expected);
    QCOMPARE(slotWidth(kankaku, 4800, 3600, ratio), expected);
}

// While top + 8000 stays within 11520 the height is the screen less 1000. Past that it is top +
// 3600 + 1000, for example 3521 + 4600 = 8121.
void TestLayoutRules::sheetHeight_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("expected");
    QTest::newRow("high on the screen: screen less 1000") << 3000.0 << 10520.0;
    QTest::newRow("low on the screen: room for the slot") << 4670.0 << 9270.0;
    QTest::newRow("top + 8000 exactly at the screen height") << 3520.0 << 10520.0;
    QTest::newRow("one twip lower") << 3521.0 << 8121.0;
    QTest::newRow("far down") << 20000.0 << 24600.0;
}

void TestLayoutRules::sheetHeight()
{
    QFETCH(double, top);
    QFETCH(double, expected);
    QCOMPARE(sheetHeightFor(top, 3600, screenHeight), expected);
}

// The factors by index are 1, 1.2, 1.5, 2 and 3. Halves round to even: 15363 × 1.5 = 23044.5 gives
// 23044, and 15365 × 1.5 = 23047.5 gives 23048.
void TestLayoutRules::sheetWidth_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("screen");
    QTest::addColumn<double>("expected");
    QTest::newRow("same as the screen") << 0 << screenWidth << 15360.0;
    QTest::newRow("1.2 times") << 1 << screenWidth << 18432.0;
    QTest::newRow("1.5 times") << 2 << screenWidth << 23040.0;
    QTest::newRow("twice, beyond 16 bits") << 3 << screenWidth << 30720.0;
    QTest::newRow("three times, beyond 16 bits") << 4 << screenWidth << 46080.0;
    QTest::newRow("1.5 times, a half rounds down to even") << 2 << 15363.0 << 23044.0;
    QTest::newRow("1.5 times, a half rounds up to even") << 2 << 15365.0 << 23048.0;
    QTest::newRow("1.2 times, rounded to nearest") << 1 << 15361.0 << 18433.0;
    QTest::newRow("1.5 times of a wide screen, beyond 16 bits") << 2 << 28801.0 << 43202.0;
}

void TestLayoutRules::sheetWidth()
{
    QFETCH(int, index);
    QFETCH(double, screen);
    QFETCH(double, expected);
    QCOMPARE(sheetWidthFor(index, screen), expected);
}

// The box is 2664 × 1993 and the ratio is height over width. At 0.75, the width 1993 ÷ 0.75 ≈ 2657
// fits, so the height is full.
void TestLayoutRules::previewFitsTheBox_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("4000 x 2000 slot: full width, half as high") << 0.5 << QSizeF(2664, 1332);
    QTest::newRow("square: full height") << 1.0 << QSizeF(1993, 1993);
    QTest::newRow("exactly 0.75 takes the full height")
        << 0.75 << QSizeF(static_cast<float>(1993 / 0.75), 1993);
    QTest::newRow("portrait 1.5") << 1.5 << QSizeF(static_cast<float>(1993 / 1.5), 1993);
}

void TestLayoutRules::previewFitsTheBox()
{
    QFETCH(double, ratio);
    QFETCH(QSizeF, expected);
    const QSizeF size = previewFit(ratio);
    QCOMPARE(size.width(), expected.width());
    QCOMPARE(size.height(), expected.height());
    QVERIFY(size.width() <= 2664 && size.height() <= 1993);
}

// Date as year/month/day with the hour unpadded. Exactly midnight drops the time, but one second
// later it shows 0:00:01.
void TestLayoutRules::dateText_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    QTest::newRow("morning: hour without a leading zero")
        << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << "2024/03/05 9:07:03";
    QTest::newRow("afternoon") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))
                               << "2023/12/31 23:59:59";
    QTest::newRow("exactly midnight: the date alone")
        << QDateTime(QDate(2024, 3, 5), QTime(0, 0)) << "2024/03/05";
    QTest::newRow("one second after midnight")
        << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)) << "2024/03/05 0:00:01";
}

void TestLayoutRules::dateText()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(generalDateText(when), expected);
}

// Bytes ÷ 1000 with up to three decimals, trailing zeros and a bare point dropped, after two
// spaces. 5000000001 needs 64 bits.
void TestLayoutRules::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("123456 bytes") << qint64(123456) << "  123.456Kb";
    QTest::newRow("whole thousands lose the point") << qint64(2000) << "  2Kb";
    QTest::newRow("trailing zeros dropped") << qint64(1500) << "  1.5Kb";
    QTest::newRow("a few bytes") << qint64(5) << "  0.005Kb";
    QTest::newRow("empty file") << qint64(0) << "  0Kb";
    QTest::newRow("beyond 32 bits") << qint64(5000000001) << "  5000000.001Kb";
}

void TestLayoutRules::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(kumi::sizeText(bytes), expected);
}

// Kinds 3 and 4 reuse the date and size texts tested above; any kind outside 1 to 5 gives an empty
// text.
void TestLayoutRules::captionOfEachKind_data()
{
    QTest::addColumn<int>("labelno");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0: none") << 0 << "";
    QTest::newRow("1: file name") << 1 << "gazou3.jpg";
    QTest::newRow("2: folder and file name") << 2 << "/photos/gazou3.jpg";
    QTest::newRow("3: date and time") << 3 << "2024/03/05 9:07:03";
    QTest::newRow("4: size") << 4 << "  123.456Kb";
    QTest::newRow("5: picture number") << 5 << "  N0. 12";
    QTest::newRow("unknown kind") << 6 << "";
}

void TestLayoutRules::captionOfEachKind()
{
    QFETCH(int, labelno);
    QFETCH(QString, expected);
    // Name, full path, time, byte count 123456 and picture number 12, matching the expected texts
    // of the rows.
    const CaptionSource source{QStringLiteral("gazou3.jpg"), QStringLiteral("/photos/gazou3.jpg"),
                               QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), 123456, 12};
    QCOMPARE(captionText(labelno, source), expected);
}

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLayoutRules)
#include "tst_layoutrules.moc"
