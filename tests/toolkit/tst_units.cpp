// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/screen.h"
#include "toolkit/units.h"
#include "toolkit/value.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace kumi;

// The slots check how numbers are converted: rounding to 16-bit and 32-bit integers, twips per
// pixel at a given DPI, the test screen's size in twips, Value's conversions between text and
// number, and parsing numbers as a user types them.
class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    void toInt16RoundsHalvesToEven_data();
    void toInt16RoundsHalvesToEven();
    void toInt32CoversWideScreens();
    void twipsScaleFollowsTheDpi_data();
    void twipsScaleFollowsTheDpi();
    void theTestScreenIs1024By768At96Dpi();
    void valueConvertsOnUse();
    void numbersAsTheyAreTyped_data();
    void numbersAsTheyAreTyped();
};

// Halves go to the even neighbour (2.5 to 2, 3443.5 to 3444), and a result is given only when the
// rounded value lies in -32768..32767. So 32767.5 rounds up to 32768 and gets no value, while
// -32768.5 rounds to the even -32768 and stays in range.
void TestUnits::toInt16RoundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5 to 0") << 0.5 << true << 0;
    QTest::newRow("1.5 to 2") << 1.5 << true << 2;
    QTest::newRow("2.5 to 2") << 2.5 << true << 2;
    QTest::newRow("-0.5 to 0") << -0.5 << true << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << true << -2;
    QTest::newRow("2.4999 to 2") << 2.4999 << true << 2;
    QTest::newRow("title left half twip") << 3442.5 << true << 3442;
    QTest::newRow("title left odd half") << 3443.5 << true << 3444;
    QTest::newRow("32767") << 32767.0 << true << 32767;
    QTest::newRow("32767.5 rounds out of range") << 32767.5 << false << 0;
    QTest::newRow("-32768.5 stays (even)") << -32768.5 << true << -32768;
    QTest::newRow("-32769") << -32769.0 << false << 0;
    // 2560 pixels at 15 twips a pixel make 38400, which is beyond 16 bits;
    // toInt32CoversWideScreens takes the same number in 32 bits.
    QTest::newRow("38400, a 2560-pixel screen") << 38400.0 << false << 0;
    // NaN and infinity round to no integer, so they give no value at all rather than zero.
    QTest::newRow("not a number") << std::nan("") << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
}

void TestUnits::toInt16RoundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(bool, inRange);
    QFETCH(int, expected);
    const auto result = toInt16(value);
    QCOMPARE(result.has_value(), inRange);
    // An out-of-range result holds no value, so the expected number is compared only for rows in
    // range.
    if (inRange)
        QCOMPARE(int(*result), expected);
}

// The same halves-to-even rounding at 32 bits: 18432.5 goes to 18432, and 2147483647.5 rounds to
// 2^31, one past the maximum, so it gets no value.
void TestUnits::toInt32CoversWideScreens()
{
    QCOMPARE(toInt32(38400.0).value_or(-1), 38400);
    QCOMPARE(toInt32(18432.5).value_or(-1), 18432);
    QCOMPARE(toInt32(2147483647.0).value_or(-1), 2147483647);
    QVERIFY(!toInt32(2147483647.5));
    QVERIFY(!toInt32(-2147483649.0));
}

// Each row keeps twips per pixel at 1440 / dpi: 1440 / 96 = 15, 1440 / 120 = 12, 1440 / 144 = 10.
// Then 4800 twips / 15 = 320 pixels.
void TestUnits::twipsScaleFollowsTheDpi_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<int>("pixelsOf4800");
    QTest::newRow("96 dpi") << 96.0 << 15.0 << 320;
    QTest::newRow("120 dpi") << 120.0 << 12.0 << 400;
    QTest::newRow("144 dpi") << 144.0 << 10.0 << 480;
}

void TestUnits::twipsScaleFollowsTheDpi()
{
    QFETCH(double, dpi);
    QFETCH(double, twipsPerPixel);
    QFETCH(int, pixelsOf4800);
    const TwipsScale scale = TwipsScale::fromDpi(dpi, dpi);
    QCOMPARE(scale.twipsPerPixelX, twipsPerPixel);
    QCOMPARE(scale.twipsPerPixelY, twipsPerPixel);
    // A round trip: 4800 twips become pixels on X, and those pixels come back to exactly 4800
    // twips on Y, because both axes share one DPI here.
    QCOMPARE(scale.toPixelsX(4800), pixelsOf4800);
    QCOMPARE(scale.toTwipsY(pixelsOf4800), 4800.0);
}

// At 15 twips a pixel, 1024 × 15 = 15360 and 768 × 15 = 11520.
void TestUnits::theTestScreenIs1024By768At96Dpi()
{
    const ScreenTwips screen = screenTwips();
    QCOMPARE(screen.width, 15360.0);
    QCOMPARE(screen.height, 11520.0);
    QCOMPARE(screen.scale.twipsPerPixelX, 15.0);
}

void TestUnits::valueConvertsOnUse()
{
    // A default Value counts as empty, equals a null QString and reads as the number 0.
    // Value(QString()), by contrast, is empty text but not isEmpty.
    const Value empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(empty == QString());
    QCOMPARE(empty.toNumber().value_or(-1), 0.0);

    const Value digits(QStringLiteral("12"));
    QCOMPARE(digits.toNumber().value_or(-1), 12.0);
    QVERIFY(digits == QStringLiteral("12"));

    const Value number(123.456);
    QCOMPARE(number.toText(), QStringLiteral("123.456"));
    // A whole number's text has no decimal point or trailing zeros.
    QCOMPARE(Value(15360.0).toText(), QStringLiteral("15360"));
    QCOMPARE(Value(-280.0).toText(), QStringLiteral("-280"));

    QVERIFY(!Value(QStringLiteral("abc")).toNumber());
    QVERIFY(Value(QString()).isEmptyText());
    QVERIFY(!Value(QString()).isEmpty());
}

// Full-width digits, minus, point and ideographic spaces are read as their ASCII forms, even mixed
// with plain digits. Kanji numerals, full-width letters, the superscript two and empty text are
// not numbers.
void TestUnits::numbersAsTheyAreTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("number");
    QTest::newRow("plain digits") << "4800" << true << 4800.0;
    QTest::newRow("full-width digits") << "４８００" << true << 4800.0;
    QTest::newRow("full-width minus") << "－２８０" << true << -280.0;
    QTest::newRow("full-width point") << "２．５" << true << 2.5;
    QTest::newRow("ideographic spaces around") << "\u3000３６００\u3000" << true << 3600.0;
    QTest::newRow("mixed widths") << "4８0０" << true << 4800.0;
    QTest::newRow("full-width letters") << "ＡＢＣ" << false << 0.0;
    QTest::newRow("kanji numerals") << "四八〇〇" << false << 0.0;
    QTest::newRow("superscript two") << "\u00b2" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestUnits::numbersAsTheyAreTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, isNumber);
    QFETCH(double, number);
    const auto parsed = parseNumber(typed);
    QCOMPARE(parsed.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*parsed, number);
}

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
