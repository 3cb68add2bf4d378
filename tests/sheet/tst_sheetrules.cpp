// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/captionrules.h"
#include "sheet/palette.h"
#include "sheet/steprules.h"
#include "toolkit/colors.h"

#include <QTest>

using namespace kumi;

// Registers these enums and Value so that they can serve as test data columns.
Q_DECLARE_METATYPE(kumi::MoveDirection)
Q_DECLARE_METATYPE(kumi::MoveTarget)
Q_DECLARE_METATYPE(kumi::EraseVerdict)
Q_DECLARE_METATYPE(kumi::Value)

namespace {
std::uint32_t rgb(const QList<int>& c)
{
    // Packs a three-element list into the same form that rgbValue produces.
    return rgbValue(c[0], c[1], c[2]);
}
} // namespace

class TestSheetRules : public QObject
{
    Q_OBJECT
private slots:
    void moveTargetOrder_data();
    void moveTargetOrder();
    void stepSizes_data();
    void stepSizes();
    void stepsAreNotClamped_data();
    void stepsAreNotClamped();
    void eraseDecision_data();
    void eraseDecision();
    void sixteenColourTable_data();
    void sixteenColourTable();
    void tellingCells_data();
    void tellingCells();
    void rowsFollowTheirFormulas();
    void cellPlaces_data();
    void cellPlaces();
    void captionFontSizes();
    void titleFontSize_data();
    void titleFontSize();
    void titleDialogChoices();
};

void TestSheetRules::moveTargetOrder_data()
{
    QTest::addColumn<int>("movetarget");
    QTest::addColumn<bool>("wholeSheet");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<MoveTarget>("target");
    QTest::newRow("title first, even with the whole sheet ticked")
        << 1 << true << true << MoveTarget::Title;
    QTest::newRow("title without a selection") << 1 << false << false << MoveTarget::Title;
    QTest::newRow("whole sheet before the selection") << 0 << true << true << MoveTarget::Sheet;
    QTest::newRow("whole sheet needs no selection") << 0 << true << false << MoveTarget::Sheet;
    QTest::newRow("the selected picture") << 0 << false << true << MoveTarget::Picture;
    QTest::newRow("nothing selected") << 0 << false << false << MoveTarget::NoSelection;
}

void TestSheetRules::moveTargetOrder()
{
    QFETCH(int, movetarget);
    QFETCH(bool, wholeSheet);
    QFETCH(bool, selected);
    QFETCH(MoveTarget, target);
    QCOMPARE(chooseMoveTarget(movetarget, wholeSheet, selected), target);
}

void TestSheetRules::stepSizes_data()
{
    QTest::addColumn<MoveTarget>("target");
    QTest::addColumn<MoveDirection>("direction");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<double>("step");
    for (MoveDirection d :
         {MoveDirection::Right, MoveDirection::Left, MoveDirection::Up, MoveDirection::Down}) {
        // Only the fast picture and sheet steps depend on the axis.
        const bool sideways = d == MoveDirection::Right || d == MoveDirection::Left;
        // Rows are named after the enum's integer value.
        const QByteArray dir = QByteArray::number(int(d));
        QTest::newRow("title slow " + dir) << MoveTarget::Title << d << false << 80.0;
        QTest::newRow("title fast " + dir) << MoveTarget::Title << d << true << 300.0;
        for (MoveTarget t : {MoveTarget::Sheet, MoveTarget::Picture}) {
            const QByteArray name = (t == MoveTarget::Sheet ? "sheet " : "picture ") + dir;
            QTest::newRow("slow " + name) << t << d << false << 50.0;
            // Slow steps are 50 in every direction. Fast steps are 500 sideways and 300 up or
            // down.
            QTest::newRow("fast " + name) << t << d << true << (sideways ? 500.0 : 300.0);
        }
    }
}

void TestSheetRules::stepSizes()
{
    QFETCH(MoveTarget, target);
    QFETCH(MoveDirection, direction);
    QFETCH(bool, fast);
    QFETCH(double, step);
    QCOMPARE(stepSize(target, direction, fast), step);
}

void TestSheetRules::stepsAreNotClamped_data()
{
    QTest::addColumn<MoveDirection>("direction");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("right") << MoveDirection::Right << QPointF(210, 720) << QPointF(710, 720);
    // A step of 500 to the left from x 210 lands at -290, so stepping does not stop at the sheet's
    // edge.
    QTest::newRow("left past the edge")
        << MoveDirection::Left << QPointF(210, 720) << QPointF(-290, 720);
    QTest::newRow("up past the edge")
        << MoveDirection::Up << QPointF(210, 20) << QPointF(210, -480);
    QTest::newRow("down") << MoveDirection::Down << QPointF(210, 720) << QPointF(210, 1220);
}

void TestSheetRules::stepsAreNotClamped()
{
    QFETCH(MoveDirection, direction);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QCOMPARE(steppedPlace(from, direction, 500), to);
}

void TestSheetRules::eraseDecision_data()
{
    QTest::addColumn<Value>("selection");
    QTest::addColumn<int>("maxid");
    QTest::addColumn<EraseVerdict>("verdict");
    QTest::addColumn<int>("number");
    // A Value never set and one holding an empty string are both treated as no selection.
    QTest::newRow("never selected") << Value() << 5 << EraseVerdict::AskForSelection << 0;
    QTest::newRow("selection cleared")
        << Value(QString()) << 5 << EraseVerdict::AskForSelection << 0;
    QTest::newRow("a middle picture")
        << Value(QStringLiteral("2")) << 5 << EraseVerdict::Erase << 2;
    QTest::newRow("the first picture")
        << Value(QStringLiteral("1")) << 5 << EraseVerdict::Erase << 1;
    // The number equal to maxid is refused, even when it is the only picture.
    QTest::newRow("the last picture")
        << Value(QStringLiteral("5")) << 5 << EraseVerdict::RefuseLast << 5;
    QTest::newRow("the only picture")
        << Value(QStringLiteral("1")) << 1 << EraseVerdict::RefuseLast << 1;
    // The leading space and zero are read as a number before the comparison with maxid, so " 05"
    // counts as 5.
    QTest::newRow("last, compared as numbers")
        << Value(QStringLiteral(" 05")) << 5 << EraseVerdict::RefuseLast << 5;
    QTest::newRow("not a number") << Value(QStringLiteral("x")) << 5
                                  << EraseVerdict::AskForSelection << 0;
}

void TestSheetRules::eraseDecision()
{
    QFETCH(Value, selection);
    QFETCH(int, maxid);
    QFETCH(EraseVerdict, verdict);
    QFETCH(int, number);
    const EraseDecision decision = decideErase(selection, maxid);
    QCOMPARE(decision.verdict, verdict);
    // The number matters only when a picture was named.
    if (verdict != EraseVerdict::AskForSelection)
        QCOMPARE(decision.number, number);
}

void TestSheetRules::sixteenColourTable_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("rgb");
    const QList<QList<int>> table = {
        {255, 128, 128}, {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    // Entry i is expected to hold the i-th colour in the table.
    for (int entry = 0; entry < table.size(); ++entry)
        QTest::newRow(QByteArray::number(entry)) << entry << table[entry];
}

void TestSheetRules::sixteenColourTable()
{
    QFETCH(int, entry);
    QFETCH(QList<int>, rgb);
    QCOMPARE(paletteCell(entry).colour, ::rgb(rgb));
    // Pins the packing: rgb(255, 128, 128) gives 0x008080FF, so red lands in the lowest byte.
    if (entry == 0)
        QCOMPARE(paletteCell(0).colour, std::uint32_t(0x008080FF));
    // Entry 7 is the same colour as the picker's background.
    if (entry == 7)
        QCOMPARE(paletteCell(7).colour, pickerBackground);
}

void TestSheetRules::tellingCells_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QList<int>>("rgb");
    // Spot checks for the first, second and last cell of each of the four rows after the table.
    QTest::newRow("16 strong red") << 16 << QList<int>{230, 10, 10};
    QTest::newRow("17") << 17 << QList<int>{230, 25, 90};
    QTest::newRow("31") << 31 << QList<int>{230, 235, 230};
    QTest::newRow("32 strong green") << 32 << QList<int>{20, 250, 20};
    QTest::newRow("33") << 33 << QList<int>{25, 250, 25};
    QTest::newRow("47") << 47 << QList<int>{235, 250, 235};
    QTest::newRow("48 strong blue") << 48 << QList<int>{30, 30, 250};
    QTest::newRow("49") << 49 << QList<int>{25, 25, 250};
    QTest::newRow("63") << 63 << QList<int>{235, 235, 250};
    QTest::newRow("64 dark grey") << 64 << QList<int>{30, 30, 30};
    QTest::newRow("65") << 65 << QList<int>{10, 10, 8};
    QTest::newRow("79") << 79 << QList<int>{220, 220, 190};
}

void TestSheetRules::tellingCells()
{
    QFETCH(int, cell);
    QFETCH(QList<int>, rgb);
    QCOMPARE(paletteCell(cell).colour, ::rgb(rgb));
}

void TestSheetRules::rowsFollowTheirFormulas()
{
    // Cells 17 to 79 follow linear formulas. For example, k = 17 gives (230, 25, 90) and k = 65,
    // with m = 16, gives (10, 10, 8). Cells 16, 32, 48 and 64 fall outside the formulas and are
    // checked on their own.
    const auto cells = palette();
    for (int k = 17; k <= 31; ++k)
        QCOMPARE(cells[k].colour, rgbValue(230, 15 * k - 230, 10 * k - 80));
    for (int k = 33; k <= 47; ++k) {
        const int m = k - 16;
        QCOMPARE(cells[k].colour, rgbValue(15 * m - 230, 250, 15 * m - 230));
    }
    for (int k = 49; k <= 63; ++k) {
        const int m = k - 32;
        QCOMPARE(cells[k].colour, rgbValue(15 * m - 230, 15 * m - 230, 250));
    }
    for (int k = 65; k <= 79; ++k) {
        const int m = k - 49;
        QCOMPARE(cells[k].colour, rgbValue(15 * m - 230, 15 * m - 230, 13 * m - 200));
    }
    for (const PaletteCell& cell : cells)
        QVERIFY(!isSystemColour(cell.colour));
}

void TestSheetRules::cellPlaces_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // Columns are 280 apart starting at 120, so cell 50 in column 2 sits at 680. Row tops are 240,
    // 500, 800, 1100 and 1400, so the first gap is 260 and the rest are 300.
    QTest::newRow("0") << 0 << 120.0 << 240.0;
    QTest::newRow("1") << 1 << 400.0 << 240.0;
    QTest::newRow("15") << 15 << 4320.0 << 240.0;
    QTest::newRow("16 starts row 2") << 16 << 120.0 << 500.0;
    QTest::newRow("31") << 31 << 4320.0 << 500.0;
    QTest::newRow("32 starts row 3") << 32 << 120.0 << 800.0;
    QTest::newRow("48 starts row 4") << 48 << 120.0 << 1100.0;
    QTest::newRow("50") << 50 << 680.0 << 1100.0;
    QTest::newRow("64 starts row 5") << 64 << 120.0 << 1400.0;
    QTest::newRow("79") << 79 << 4320.0 << 1400.0;
}

void TestSheetRules::cellPlaces()
{
    QFETCH(int, cell);
    QFETCH(double, left);
    QFETCH(double, top);
    QCOMPARE(paletteCell(cell).left, left);
    QCOMPARE(paletteCell(cell).top, top);
}

void TestSheetRules::captionFontSizes()
{
    // Choices 0, 1 and 2 map to 10, 12 and 14 points.
    QCOMPARE(captionFontPoints(0), 10.0);
    QCOMPARE(captionFontPoints(1), 12.0);
    QCOMPARE(captionFontPoints(2), 14.0);
}

void TestSheetRules::titleFontSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points"); // 0: refused
    QTest::newRow("a choice") << "24" << 24.0;
    // Surrounding spaces are trimmed and fractions are kept. Letters, empty text, zero and
    // negative numbers give no value.
    QTest::newRow("typed with spaces") << " 30 " << 30.0;
    QTest::newRow("a fraction") << "10.5" << 10.5;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("negative") << "-12" << 0.0;
}

void TestSheetRules::titleFontSize()
{
    QFETCH(QString, text);
    QFETCH(double, points);
    const std::optional<float> parsed = titleFontPoints(text);
    // A size is given back exactly when the expected points are above 0.
    QCOMPARE(parsed.has_value(), points > 0);
    if (parsed)
        QCOMPARE(double(*parsed), points);
}

void TestSheetRules::titleDialogChoices()
{
    const QStringList sizes = titleSizeChoices();
    // Eleven choices from 12 to 50, and the default is one of them.
    QCOMPARE(sizes.size(), 11);
    QCOMPARE(sizes.first(), QStringLiteral("12"));
    QCOMPARE(sizes.last(), QStringLiteral("50"));
    QVERIFY(sizes.contains(titleSizeDefault()));
    const QStringList fonts = titleFontChoices();
    QCOMPARE(fonts.size(), 10);
    // Ten fonts, with the default third in the list.
    QCOMPARE(fonts.indexOf(titleFontDefault()), 2);
    QCOMPARE(fonts.last(), QStringLiteral("HG丸ｺﾞｼｯｸM-PRO"));
}

// The rules are tested without an application object.
QTEST_APPLESS_MAIN(TestSheetRules)
#include "tst_sheetrules.moc"
