// SPDX-License-Identifier: GPL-3.0-or-later
// Justified rows, the sheet's order and laying the pictures again, without any window:
// this test links the core library alone.
#include "export/sheetfile.h"
#include "layout/composer.h"
#include "layout/rowrules.h"
#include "layout/sheetorder.h"
#include "testcomposer.h"
#include "testfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kumi;

namespace {

const ScreenTwips& screen = test::testScreen;
// Rows begin at 15 + 75 + xgap 120 and, justified, end as far from the sheet's right edge.
constexpr double rowLeft = 210;
constexpr double rowRight = 15360 - 210;

void startComposer(Composer& composer)
{
    test::startComposer(composer, 2);
}

using test::layAll;

// Pictures of the given sizes in pixels, named in order.
QStringList writePictures(const QTemporaryDir& dir, const QList<QSize>& sizes)
{
    QStringList paths;
    for (int i = 0; i < sizes.size(); ++i)
        paths << test::writePicture(dir.path(), QStringLiteral("p%1.png").arg(i, 2, 10, QChar('0')),
                                    sizes[i]);
    return paths;
}

// The places of the pictures on the sheet, in the sheet's order.
std::vector<QRectF> placesInOrder(const SheetModel& sheet)
{
    std::vector<QRectF> places;
    for (int number : sheet.order())
        places.push_back(sheet.slot(number)->place);
    return places;
}

// The rows of `places` (pictures with one top), in order.
std::vector<std::vector<QRectF>> rowsOf(const std::vector<QRectF>& places)
{
    std::vector<std::vector<QRectF>> rows;
    for (const QRectF& place : places) {
        if (rows.empty() || std::abs(rows.back().front().top() - place.top()) > 0.5)
            rows.emplace_back();
        rows.back().push_back(place);
    }
    return rows;
}

// Checks justified rows in the screen's pixels: every row but the last ends at the right
// margin within a pixel, pictures of a row share a height, gaps are kept, the last row is
// no taller than the target and ends inside the margin.
void checkJustified(const std::vector<QRectF>& places, const std::vector<double>& aspects,
                    double target)
{
    const TwipsScale scale = screen.scale;
    const auto pixelRight = [&scale](const QRectF& r) {
        return scale.toPixelsX(r.left()) + scale.toPixelsX(r.width());
    };
    const int margin = scale.toPixelsX(rowRight);
    const auto rows = rowsOf(places);
    QVERIFY(rows.size() >= 2);
    size_t at = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        QCOMPARE(row.front().left(), rowLeft);
        for (size_t i = 0; i < row.size(); ++i, ++at) {
            QCOMPARE(row[i].height(), row.front().height());
            // Proportions kept within rounding: a pixel of the width.
            QVERIFY2(std::abs(row[i].width() - aspects[at] * row[i].height()) <= 15,
                     qPrintable(QStringLiteral("picture %1: %2 x %3, aspect %4")
                                    .arg(at)
                                    .arg(row[i].width())
                                    .arg(row[i].height())
                                    .arg(aspects[at])));
            if (i > 0)
                QCOMPARE(row[i].left(), row[i - 1].right() + 120);
        }
        if (r + 1 < rows.size()) {
            QVERIFY2(std::abs(pixelRight(row.back()) - margin) <= 1,
                     qPrintable(QStringLiteral("row %1 ends at %2, not %3")
                                    .arg(r)
                                    .arg(pixelRight(row.back()))
                                    .arg(margin)));
            QCOMPARE(rows[r + 1].front().top(), row.front().bottom() + 350);
        } else {
            QVERIFY(row.front().height() <= target + 0.01);
            QVERIFY(pixelRight(row.back()) <= margin + 1);
        }
    }
    QCOMPARE(at, aspects.size());
}

} // namespace

class TestRows : public QObject
{
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void justifiedRows_data();
    void justifiedRows();
    void composerLaysJustifiedRows_data();
    void composerLaysJustifiedRows();
    void justifyingALaidSheetIsOneStep();
    void orderMoves_data();
    void orderMoves();
    void layAgainClosesHolesAndOverlaps();
    void moveInOrderLaysAgain();
    void justifiedRowsTakeTheTurnedProportions();
    void turnGivesWayToChangesMadeWhileItDecodes();
    void sheetFileKeepsOrderAndJustifiedRows();
};

// Mixed proportions (width : height) a camera card holds.
void TestRows::justifiedRows_data()
{
    QTest::addColumn<QList<double>>("aspects");
    QTest::addColumn<double>("target");
    QTest::newRow("landscape and portrait")
        << QList<double>{1.5, 0.6667, 1.3333, 1.5, 0.75, 1.5, 1.7778, 0.6667, 1.5, 1.0, 1.3333}
        << 3600.0;
    QTest::newRow("panoramas") << QList<double>{3.0, 1.5, 4.2, 0.6667, 1.5, 2.5, 1.0} << 2700.0;
    QTest::newRow("one too wide for a row")
        << QList<double>{1.5, 6.0, 1.3333, 0.75, 1.5, 1.5, 1.5} << 3600.0;
    QTest::newRow("last row overfills") << QList<double>{1.5, 1.5, 1.5, 1.5, 6.0} << 3600.0;
    QTest::newRow("small pictures")
        << QList<double>{1.3333, 0.75, 1.0,  1.5,    1.3333, 0.6667, 1.5,
                         1.5,    1.0,  0.75, 1.3333, 1.7778, 1.5}
        << 1500.0;
}

void TestRows::justifiedRows()
{
    QFETCH(QList<double>, aspects);
    QFETCH(double, target);
    RowsInput input;
    for (double aspect : aspects)
        input.sizes.emplace_back(aspect * 1000, 1000);
    input.pattern = {15, 720, 75, 1095};
    input.sheetWidth = screen.width;
    input.xgap = 120;
    input.ygap = 350;
    input.justified = true;
    input.targetHeight = target;
    const RowsPlaces laid = layInRows(input);
    QCOMPARE(laid.places.size(), size_t(aspects.size()));
    QCOMPARE(laid.places.front().top(), 720.0);
    checkJustified(laid.places, {aspects.begin(), aspects.end()}, target);
    // Each full row holds what fits at the target height and no more: one picture more
    // would have passed the margin.
    const auto rows = rowsOf(laid.places);
    size_t at = 0;
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        double right = rowLeft;
        for (size_t i = 0; i < rows[r].size(); ++i)
            right += aspects[int(at + i)] * target + 120;
        at += rows[r].size();
        QVERIFY(right + aspects[int(at)] * target - 120 > rowRight || rows[r].size() == 1);
    }
}

void TestRows::composerLaysJustifiedRows_data()
{
    QTest::addColumn<QList<QSize>>("pictures");
    QTest::addColumn<int>("runs");
    const QList<QSize> mixed{{300, 200}, {200, 300},  {400, 300}, {300, 200},
                             {240, 320}, {640, 360},  {200, 300}, {300, 300},
                             {300, 200}, {1200, 200}, {300, 200}, {400, 300}};
    QTest::newRow("one layout") << mixed << 1;
    QTest::newRow("three layouts") << mixed << 3;
}

// The window's layout with "両端揃えで並べる" lays rows as the rule does, a layout at a
// time: each full row is justified as the next picture starts a new one.
void TestRows::composerLaysJustifiedRows()
{
    QFETCH(QList<QSize>, pictures);
    QFETCH(int, runs);
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, pictures);
    Composer composer;
    startComposer(composer);
    composer.chooseJustified(true);
    const qsizetype part = (paths.size() + runs - 1) / runs;
    for (qsizetype from = 0; from < paths.size(); from += part)
        QVERIFY(layAll(composer, paths.mid(from, part)));
    std::vector<double> aspects;
    for (const QSize& size : pictures)
        aspects.push_back(double(size.width()) / size.height());
    const std::vector<QRectF> places = placesInOrder(composer.sheet());
    QCOMPARE(places.size(), aspects.size());
    checkJustified(places, aspects, 3600);
    // The same places as laying them all again by the rule.
    RowsInput input{{}, {15, 720, 75, 1095}, screen.width, 120, 350, true, 3600};
    for (const QRectF& place : places)
        input.sizes.push_back(place.size());
    const RowsPlaces again = layInRows(input);
    for (size_t i = 0; i < places.size(); ++i) {
        QVERIFY(std::abs(again.places[i].left() - places[i].left()) < 0.5);
        QVERIFY(std::abs(again.places[i].top() - places[i].top()) < 0.5);
        QVERIFY(std::abs(again.places[i].width() - places[i].width()) < 0.5);
    }
    // Each bitmap was made at its slot's size, and each caption-less picture kept its own.
    for (int number : composer.sheet().order()) {
        const SheetSlot& slot = *composer.sheet().slot(number);
        QCOMPARE(slot.bitmap.size(),
                 slotPixels(slot.place.width(), slot.place.height(), screen.scale));
    }
}

void TestRows::justifyingALaidSheetIsOneStep()
{
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, {{300, 200},
                                                  {200, 300},
                                                  {400, 300},
                                                  {300, 200},
                                                  {240, 320},
                                                  {640, 360},
                                                  {200, 300},
                                                  {300, 300}});
    Composer composer;
    startComposer(composer);
    composer.chooseCaptionItem(5);
    QVERIFY(layAll(composer, paths));
    const ComposerState ragged = composer.state();
    const int steps = composer.history().stack().count();
    composer.step(QStringLiteral("両端揃えで並べる"), [&] { composer.chooseJustified(true); });
    QCOMPARE(composer.history().stack().count(), steps + 1);
    QVERIFY(composer.options().justified);
    std::vector<double> aspects;
    for (const SheetSlot& slot : ragged.sheet.laid)
        aspects.push_back(slot.place.width() / slot.place.height());
    checkJustified(placesInOrder(composer.sheet()), aspects, 3600);
    // Captions follow their pictures; numbers stay.
    for (int number : composer.sheet().order()) {
        const SheetSlot& slot = *composer.sheet().slot(number);
        QCOMPARE(slot.caption->place, slot.place.topLeft() + QPointF(0, -280));
        QCOMPARE(slot.caption->text, QStringLiteral("  N0. %1").arg(number));
    }
    composer.undo();
    QVERIFY(!composer.options().justified);
    QVERIFY(sameState(composer.state(), ragged));
    composer.redo();
    QVERIFY(composer.options().justified);
    checkJustified(placesInOrder(composer.sheet()), aspects, 3600);
    // Off again: every picture back at the set height with its proportions, by the rule.
    composer.step(QStringLiteral("両端揃えで並べる"), [&] { composer.chooseJustified(false); });
    const auto places = placesInOrder(composer.sheet());
    for (size_t i = 0; i < places.size(); ++i) {
        const QRectF& was = ragged.sheet.laid[i].place;
        QCOMPARE(places[i].height(), 3600.0);
        QVERIFY(std::abs(places[i].left() - was.left()) < 0.01);
        QVERIFY(std::abs(places[i].top() - was.top()) < 0.01);
        QVERIFY(std::abs(places[i].width() - was.width()) < 0.01);
    }
}

void TestRows::orderMoves_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("move");
    QTest::addColumn<std::vector<int>>("order");
    const auto forward = int(OrderMove::Forward);
    const auto backward = int(OrderMove::Backward);
    const auto first = int(OrderMove::First);
    const auto last = int(OrderMove::Last);
    QTest::newRow("forward") << 4 << forward << std::vector<int>{1, 4, 3, 6, 7};
    QTest::newRow("forward, first already") << 1 << forward << std::vector<int>{1, 3, 4, 6, 7};
    QTest::newRow("backward") << 3 << backward << std::vector<int>{1, 4, 3, 6, 7};
    QTest::newRow("backward, last already") << 7 << backward << std::vector<int>{1, 3, 4, 6, 7};
    QTest::newRow("first") << 6 << first << std::vector<int>{6, 1, 3, 4, 7};
    QTest::newRow("last") << 3 << last << std::vector<int>{1, 4, 6, 7, 3};
    QTest::newRow("last, last already") << 7 << last << std::vector<int>{1, 3, 4, 6, 7};
    QTest::newRow("not on the sheet") << 2 << first << std::vector<int>{1, 3, 4, 6, 7};
}

void TestRows::orderMoves()
{
    QFETCH(int, number);
    QFETCH(int, move);
    QFETCH(std::vector<int>, order);
    QCOMPARE(movedInOrder({1, 3, 4, 6, 7}, number, OrderMove(move)), order);
}

// "詰めて並べ直す" after an erase and a step move: the pictures lie where a layout of them
// in order would lay them, numbers and captions their own; one step.
void TestRows::layAgainClosesHolesAndOverlaps()
{
    QTemporaryDir dir;
    const QStringList paths =
        writePictures(dir, {{300, 200}, {200, 300}, {400, 300}, {300, 200}, {240, 320}});
    Composer composer;
    startComposer(composer);
    composer.chooseCaptionItem(5);
    QVERIFY(layAll(composer, paths));
    composer.step(QStringLiteral("表示消去"), [&] { composer.sheet().eraseSlot(2); });
    // Step moves of the picture alone leave its caption 50 twips off the usual place.
    composer.step(QStringLiteral("移動"), [&] {
        composer.sheet().moveSlot(4, composer.sheet().slot(4)->place.topLeft() + QPointF(-50, 50));
    });
    const ComposerState before = composer.state();
    const int steps = composer.history().stack().count();
    composer.step(QStringLiteral("詰めて並べ直す"), [&] { composer.layAgain(); });
    QCOMPARE(composer.history().stack().count(), steps + 1);

    Composer fresh;
    startComposer(fresh);
    QVERIFY(layAll(fresh, {paths[0], paths[2], paths[3], paths[4]}));
    QCOMPARE(composer.sheet().order(), (std::vector<int>{1, 3, 4, 5}));
    QCOMPARE(placesInOrder(composer.sheet()), placesInOrder(fresh.sheet()));
    for (int number : composer.sheet().order()) {
        const SheetSlot& slot = *composer.sheet().slot(number);
        QCOMPARE(slot.caption->text, QStringLiteral("  N0. %1").arg(number));
        const QPointF offset = number == 4 ? QPointF(50, -330) : QPointF(0, -280);
        QCOMPARE(slot.caption->place, slot.place.topLeft() + offset);
    }
    // The next picture goes on after the last, as it would after the fresh layout.
    QCOMPARE(composer.lowestEdge(), fresh.lowestEdge());
    composer.undo();
    QVERIFY(sameState(composer.state(), before));
}

void TestRows::moveInOrderLaysAgain()
{
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, {{300, 200}, {200, 300}, {400, 300}, {300, 300}});
    Composer composer;
    startComposer(composer);
    QVERIFY(layAll(composer, paths));
    composer.step(orderMoveName(OrderMove::First),
                  [&] { QVERIFY(composer.moveInOrder(4, OrderMove::First)); });
    QCOMPARE(composer.sheet().order(), (std::vector<int>{4, 1, 2, 3}));
    QVERIFY(!composer.moveInOrder(4, OrderMove::Forward));
    Composer fresh;
    startComposer(fresh);
    QVERIFY(layAll(fresh, {paths[3], paths[0], paths[1], paths[2]}));
    QCOMPARE(placesInOrder(composer.sheet()), placesInOrder(fresh.sheet()));
    // A picture laid next goes after the last in the order, not over it.
    QVERIFY(layAll(composer, {paths[0]}));
    QVERIFY(layAll(fresh, {paths[0]}));
    QCOMPARE(composer.sheet().slot(5)->place, fresh.sheet().slot(5)->place);
    composer.undo();
    composer.undo();
    QCOMPARE(composer.sheet().order(), (std::vector<int>{1, 2, 3, 4}));
}

void TestRows::justifiedRowsTakeTheTurnedProportions()
{
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, {{400, 300}, {400, 300}, {400, 300}});
    Composer composer;
    startComposer(composer);
    composer.chooseJustified(true);
    QVERIFY(layAll(composer, paths));
    QSignalSpy turned(&composer, &Composer::turned);
    QVERIFY(composer.turnPicture(2, 1));
    // One turn at a time: a second waits for the first to be decoded.
    QVERIFY(!composer.turnPicture(3, 1));
    QVERIFY(turned.wait(10000));
    QCOMPARE(turned.first().at(1).toBool(), true);
    composer.step(QStringLiteral("詰めて並べ直す"), [&] { composer.layAgain(); });
    // Laid again as a sheet of those proportions would be laid.
    QTemporaryDir other;
    const QStringList portrait = writePictures(other, {{300, 400}});
    Composer fresh;
    startComposer(fresh);
    fresh.chooseJustified(true);
    QVERIFY(layAll(fresh, {paths[0], portrait[0], paths[2]}));
    const std::vector<QRectF> places = placesInOrder(composer.sheet());
    const std::vector<QRectF> expected = placesInOrder(fresh.sheet());
    QCOMPARE(places.size(), expected.size());
    for (size_t i = 0; i < places.size(); ++i)
        QVERIFY2((places[i].topLeft() - expected[i].topLeft()).manhattanLength() < 2 &&
                     std::abs(places[i].width() - expected[i].width()) < 2 &&
                     std::abs(places[i].height() - expected[i].height()) < 2,
                 qPrintable(QString::number(i)));
    QCOMPARE(composer.sheet().slot(2)->turns, 1);
}

void TestRows::turnGivesWayToChangesMadeWhileItDecodes()
{
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, {{400, 300}, {400, 300}});
    Composer composer;
    startComposer(composer);
    QVERIFY(layAll(composer, paths));
    const ComposerState before = composer.state();
    QSignalSpy turned(&composer, &Composer::turned);
    QVERIFY(composer.turnPicture(1, 2));
    // Erased before its turned picture comes: the turn is dropped, no step is made.
    composer.step(QStringLiteral("表示消去"), [&] { composer.sheet().eraseSlot(1); });
    QVERIFY(turned.wait(10000));
    QCOMPARE(turned.first().at(0).toInt(), 1);
    QCOMPARE(turned.first().at(1).toBool(), false);
    QVERIFY(!composer.sheet().slot(1));
    composer.undo();
    QVERIFY(sameState(composer.state().sheet, before.sheet));
    // Nothing to turn: a picture not on the sheet, or no turn at all.
    QVERIFY(!composer.turnPicture(3, 1));
    QVERIFY(!composer.turnPicture(1, 4));
}

void TestRows::sheetFileKeepsOrderAndJustifiedRows()
{
    QTemporaryDir dir;
    const QStringList paths = writePictures(dir, {{300, 200}, {200, 300}, {400, 300}});
    Composer composer;
    startComposer(composer);
    composer.chooseJustified(true);
    QVERIFY(layAll(composer, paths));
    QVERIFY(composer.moveInOrder(3, OrderMove::First));
    const std::optional<KeptSheet> kept = parseSheetFile(
        sheetFileText(composer.sheet(), composer.keptLayout(), dir.path()), dir.path());
    QVERIFY(kept);
    QCOMPARE(kept->order, (std::vector<int>{3, 1, 2}));
    QVERIFY(kept->layout.justified);
    Composer reopened;
    startComposer(reopened);
    QSignalSpy opened(&reopened, &Composer::openFinished);
    QVERIFY(reopened.open(*kept));
    QVERIFY(opened.wait(20000));
    QCOMPARE(reopened.sheet().order(), composer.sheet().order());
    QVERIFY(reopened.options().justified);
    QCOMPARE(placesInOrder(reopened.sheet()), placesInOrder(composer.sheet()));
}

QTEST_MAIN(TestRows)
#include "tst_rows.moc"
