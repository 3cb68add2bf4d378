// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetmodel.h"

#include <QSignalSpy>
#include <QTest>

using namespace kumi;

// Registers SheetItem with Qt's meta-type system so that it can be held in a QVariant.
Q_DECLARE_METATYPE(kumi::SheetItem)

namespace {

// A slot's place on the sheet: slot n in a row from the left.
QRectF placeOf(int n)
{
    // Each slot is 1080 wide and sits 1200 to the right of the one before, which leaves a gap of
    // 120 between them. For example, slot 3 has its left edge at 210 + 2 * 1200 = 2610. Every slot
    // shares the top edge 720.
    return {210.0 + (n - 1) * 1200, 720, 1080, 810};
}

// The red channel is n * 20 mod 256, so numbers 1 to 12 each get a different bitmap. This lets a
// test tell one slot's bitmap from another. The 72 x 54 size has the same 4:3 shape as the 1080 x
// 810 place and is exactly it divided by 15.
QImage bitmapColouredByNumber(int n)
{
    QImage image(72, 54, QImage::Format_RGB32);
    image.fill(QColor(n * 20 % 256, 80, 160));
    return image;
}

// Runs a sequence of steps written as in the rows below: "lay" lays the next number
// with a caption, "lay bare" without, "erase n", "all", "raise slot n", "raise caption n",
// "select n".
void run(SheetModel& model, const QStringList& steps)
{
    for (const QString& step : steps) {
        // The last word is read as a number even for steps that take none. For "lay" it is 0 and
        // goes unused.
        const QStringList words = step.split(QLatin1Char(' '));
        const int last = words.last().toInt();
        if (words[0] == QLatin1String("lay")) {
            // The number is one past the highest ever laid, not the first free one. After "lay,
            // lay, erase 2" the next "lay" takes 3, not 2.
            const int n = model.maxid() + 1;
            // A failing QVERIFY here only returns from run and records the failure, so the steps
            // after it are skipped.
            QVERIFY(model.addSlot(n, QStringLiteral("/p/%1.jpg").arg(n), bitmapColouredByNumber(n),
                                  placeOf(n)));
            // Plain "lay" has one word and gets a caption. The caption is placed 280 above the
            // slot's top-left corner, so slot 1's caption sits at (210, 440).
            if (words.size() == 1)
                QVERIFY(model.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n),
                                         placeOf(n).topLeft() - QPointF(0, 280)));
        } else if (words[0] == QLatin1String("erase")) {
            // Numbers that are erased or were never laid are passed on as they are, which the
            // numbering rows use to check that nothing changes.
            model.eraseSlot(last);
        } else if (words[0] == QLatin1String("all")) {
            model.eraseAll();
        } else if (words[0] == QLatin1String("raise")) {
            // Any word other than "slot" picks the caption.
            const SheetPart part =
                words[1] == QLatin1String("slot") ? SheetPart::Slot : SheetPart::Caption;
            model.raise({part, last});
        } else if (words[0] == QLatin1String("select")) {
            // Passing "select 0" sends 0, which the selection rows use to empty the selection.
            model.setSelection(last);
        }
    }
}

// Scans every number up to maxid and keeps those for which slot() returns something. Erased
// numbers and skipped numbers are left out.
QList<int> liveNumbers(const SheetModel& model)
{
    QList<int> numbers;
    for (int n = 1; n <= model.maxid(); ++n)
        if (model.slot(n))
            numbers << n;
    return numbers;
}

// The stacking written as "t" (title), "s3" (slot 3), "c3" (caption 3), bottom first.
QString stackingText(const SheetModel& model)
{
    QStringList items;
    for (const SheetItem& item : model.stacking()) {
        // Anything that is neither a slot nor a caption is written as "t" and gets no number.
        const char* prefix = item.part == SheetPart::Slot      ? "s"
                             : item.part == SheetPart::Caption ? "c"
                                                               : "t";
        items << QString::fromLatin1(prefix) +
                     (item.part == SheetPart::Title ? QString() : QString::number(item.number));
    }
    return items.join(QLatin1Char(' '));
}

} // namespace

class TestSheetModel : public QObject
{
    Q_OBJECT
private slots:
    void numbering_data();
    void numbering();
    void numbersAreNeverTakenTwice();
    void stacking_data();
    void stacking();
    void selection_data();
    void selection();
    void erasingKeepsThePathAndDropsTheBitmap();
    void captionLooks_data();
    void captionLooks();
    void captionsAreSizedToTheirWriting_data();
    void captionsAreSizedToTheirWriting();
    void changesAreAnnounced_data();
    void changesAreAnnounced();
    void emptyingHidesTheTitleAndKeepsItsText();
};

void TestSheetModel::numbering_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("live");
    QTest::addColumn<int>("maxid");
    QTest::newRow("three laid") << QStringList{"lay", "lay", "lay bare"} << QList<int>{1, 2, 3}
                                << 3;
    QTest::newRow("an erased number stays a gap")
        << QStringList{"lay", "lay", "lay", "erase 2"} << QList<int>{1, 3} << 3;
    QTest::newRow("laying after an erase takes the next number")
        << QStringList{"lay", "lay", "erase 2", "lay"} << QList<int>{1, 3} << 3;
    // Erasing a number twice, or erasing 7 when it was never laid, leaves maxid at 2. This is
    // because maxid counts numbers laid, not live ones.
    QTest::newRow("erasing a gap again changes nothing")
        << QStringList{"lay", "lay", "erase 1", "erase 1", "erase 7"} << QList<int>{2} << 2;
    // eraseAll resets the numbering, so the next lay takes 1 again.
    QTest::newRow("after erasing all the next is number 1")
        << QStringList{"lay", "lay", "all", "lay"} << QList<int>{1} << 1;
    QTest::newRow("erasing all of an empty sheet") << QStringList{"all"} << QList<int>{} << 0;
}

void TestSheetModel::numbering()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, live);
    QFETCH(int, maxid);
    SheetModel model;
    run(model, steps);
    QCOMPARE(liveNumbers(model), live);
    QCOMPARE(model.maxid(), maxid);
    // In these rows laidSlots keeps one entry for each number up to maxid, including erased ones.
    QCOMPARE(int(model.laidSlots().size()), maxid);
    for (int n : live) {
        QCOMPARE(model.slot(n)->number, n);
        QCOMPARE(model.slot(n)->place, placeOf(n));
    }
}

void TestSheetModel::numbersAreNeverTakenTwice()
{
    SheetModel model;
    run(model, {"lay", "lay"});
    // Both a number already taken (2) and number 0 are refused.
    QVERIFY(!model.addSlot(2, QStringLiteral("/p/x.jpg"), bitmapColouredByNumber(9), placeOf(2)));
    QVERIFY(!model.addSlot(0, QStringLiteral("/p/x.jpg"), bitmapColouredByNumber(9), placeOf(2)));
    // The refused add left slot 2's path untouched.
    QCOMPARE(model.slot(2)->path, QStringLiteral("/p/2.jpg"));
    // A number further on leaves the numbers between as gaps.
    QVERIFY(model.addSlot(5, QStringLiteral("/p/5.jpg"), bitmapColouredByNumber(5), placeOf(5)));
    // The list sits in parentheses so that the macro does not split it at its commas.
    QCOMPARE(liveNumbers(model), (QList<int>{1, 2, 5}));
    QVERIFY(!model.slot(4));
    // A caption needs a slot with its number, and a slot gets only one caption. Caption 2
    // therefore keeps the text that run gave it.
    QVERIFY(!model.addCaption(4, 1, QStringLiteral("gap"), {}));
    QVERIFY(!model.addCaption(2, 1, QStringLiteral("second caption"), {}));
    QCOMPARE(model.caption(2)->text, QStringLiteral("  N0. 2"));
}

void TestSheetModel::stacking_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("stacking");
    QTest::newRow("title under everything laid") << QStringList{"lay", "lay bare"} << "t s1 c1 s2";
    // A raised slot goes to the top, above its own caption, while c1 stays where it was.
    QTest::newRow("a raised picture goes over its caption")
        << QStringList{"lay", "lay", "raise slot 1"} << "t c1 s2 c2 s1";
    // Raising slot 1 and then caption 1 puts the pair on top with the caption uppermost.
    QTest::newRow("selecting raises picture then caption")
        << QStringList{"lay", "lay", "raise slot 1", "raise caption 1"} << "t s2 c2 s1 c1";
    QTest::newRow("an erased picture leaves the stack with its caption")
        << QStringList{"lay", "lay", "lay", "erase 2"} << "t s1 c1 s3 c3";
    // Caption 1 was never made because the slot was laid bare, and slot 4 was never laid.
    QTest::newRow("raising what is not there changes nothing")
        << QStringList{"lay bare", "raise caption 1", "raise slot 4"} << "t s1";
    QTest::newRow("erasing all leaves the title") << QStringList{"lay", "lay", "all"} << "t";
}

void TestSheetModel::stacking()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, stacking);
    SheetModel model;
    run(model, steps);
    QCOMPARE(stackingText(model), stacking);
}

void TestSheetModel::selection_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("selected");
    QTest::newRow("nothing at first") << QStringList{"lay"} << 0;
    QTest::newRow("a laid picture") << QStringList{"lay", "lay", "select 2"} << 2;
    // The refused "select 4" keeps the earlier selection 1.
    QTest::newRow("a number never laid is refused")
        << QStringList{"lay", "select 1", "select 4"} << 1;
    QTest::newRow("an erased picture is refused")
        << QStringList{"lay", "lay", "lay", "erase 2", "select 2"} << 0;
    QTest::newRow("erasing the selected picture empties the selection")
        << QStringList{"lay", "lay", "select 1", "erase 1"} << 0;
    // Erasing a slot other than the selected one leaves the selection alone.
    QTest::newRow("erasing another keeps the selection")
        << QStringList{"lay", "lay", "lay", "select 3", "erase 1"} << 3;
    QTest::newRow("erasing all empties it") << QStringList{"lay", "select 1", "all"} << 0;
    QTest::newRow("selecting 0 empties it") << QStringList{"lay", "select 1", "select 0"} << 0;
}

void TestSheetModel::selection()
{
    QFETCH(QStringList, steps);
    QFETCH(int, selected);
    SheetModel model;
    run(model, steps);
    QCOMPARE(model.selection(), selected);
}

void TestSheetModel::erasingKeepsThePathAndDropsTheBitmap()
{
    SheetModel model;
    run(model, {"lay", "lay", "lay", "erase 2"});
    // With three numbers laid, index 1 is number 2. The erased entry stays in the list, marked and
    // keeping its path.
    const SheetSlot& erased = model.laidSlots()[1];
    QVERIFY(erased.erased);
    QCOMPARE(erased.path, QStringLiteral("/p/2.jpg"));
    QVERIFY(erased.bitmap.isNull());
    QVERIFY(!erased.caption);
    QVERIFY(!model.caption(2));
    // The other slots keep their exact bitmaps.
    QCOMPARE(model.slot(3)->bitmap, bitmapColouredByNumber(3));
}

void TestSheetModel::captionLooks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reachesCaptions");
    QTest::newRow("transparent") << "transparent" << true;
    QTest::newRow("framed") << "framed" << true;
    QTest::newRow("14 point") << "14 point" << true;
    QTest::newRow("back colour") << "back colour" << true;
    QTest::newRow("template's frame alone") << "template frame" << false;
}

void TestSheetModel::captionLooks()
{
    QFETCH(QString, change);
    QFETCH(bool, reachesCaptions);
    SheetModel model;
    // The template's look is given to each caption laid after it is set.
    CaptionLook start;
    start.font.setPointSizeF(9.75);
    model.setCaptionTemplate(start);
    // This leaves captions 1 and 4 live. Number 2 was laid bare, and 3 is erased together with its
    // caption.
    run(model, {"lay", "lay bare", "lay", "lay", "erase 3"});
    const CaptionLook before = *&model.caption(1)->look;
    if (change == QLatin1String("transparent"))
        model.setCaptionsOpaque(false);
    else if (change == QLatin1String("framed"))
        model.setCaptionsFramed(true);
    else if (change == QLatin1String("14 point"))
        model.setCaptionsFontPoints(14);
    else if (change == QLatin1String("back colour"))
        model.setCaptionsBackColour(0x00C0FFC0);
    else
        model.setTemplateFramed(true);
    const CaptionLook after = model.captionTemplate();
    // Every change, including the template-only one, alters the template.
    QVERIFY(after != before);
    // The caption-wide setters also rewrite the looks of existing captions, but setTemplateFramed
    // changes only the template.
    QCOMPARE(model.caption(1)->look == after, reachesCaptions);
    QCOMPARE(model.caption(4)->look == after, reachesCaptions);
    // Captions made later take the template's look; the title keeps its own.
    run(model, {"lay"});
    QCOMPARE(model.caption(5)->look, after);
    QVERIFY(model.title().look != after);
}

void TestSheetModel::captionsAreSizedToTheirWriting_data()
{
    QTest::addColumn<QString>("longer");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("framed");
    QTest::newRow("longer text") << "  N0. 10000" << 9.75 << false;
    QTest::newRow("larger font") << "  N0. 1" << 14.0 << false;
    QTest::newRow("frame") << "  N0. 1" << 9.75 << true;
}

void TestSheetModel::captionsAreSizedToTheirWriting()
{
    QFETCH(QString, longer);
    QFETCH(double, points);
    QFETCH(bool, framed);
    SheetModel model;
    // A caption with text "  N0. 1" at 9.75 points. Each row changes one thing on a copy of it.
    SheetCaption plain{5, QStringLiteral("  N0. 1"), {}, {}, true};
    plain.look.font.setPointSizeF(9.75);
    SheetCaption other = plain;
    other.text = longer;
    other.look.font.setPointSizeF(points);
    other.look.framed = framed;
    const QSizeF small = model.captionSize(plain);
    const QSizeF large = model.captionSize(other);
    QVERIFY(large.width() > small.width());
    QVERIFY(large.height() >= small.height());
    // Whole pixels of the screen, in twips.
    QCOMPARE(std::fmod(small.width(), 15.0), 0.0);
    QCOMPARE(std::fmod(large.height(), 15.0), 0.0);
    if (framed)
        QCOMPARE(large - small, QSizeF(30, 30));
}

void TestSheetModel::changesAreAnnounced_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("slotSignals");
    QTest::addColumn<int>("captionSignals");
    QTest::addColumn<unsigned>("lastChange");
    QTest::newRow("a picture laid") << "lay" << 1 << 1 << unsigned(ChangeAdded);
    QTest::newRow("a picture moved") << "move" << 1 << 0 << unsigned(ChangePlace);
    QTest::newRow("a picture erased") << "erase" << 1 << 1 << unsigned(ChangeErased);
    QTest::newRow("a caption edited") << "text" << 0 << 1 << unsigned(ChangeText);
    // One signal goes out for each of the two captions laid.
    QTest::newRow("captions hidden") << "hide" << 0 << 2 << unsigned(ChangeShown);
    // The template counts as caption 0.
    QTest::newRow("caption font") << "font" << 0 << 3 << unsigned(ChangeLook);
    // The slot template counts as slot 0; its frame is announced even when it stays, so
    // that every window showing a picture takes it again.
    QTest::newRow("picture frame kept") << "frame" << 1 << 0 << unsigned(ChangeLook);
    // Moving the slot template is announced as a place change of slot 0.
    QTest::newRow("slot template moved") << "template" << 1 << 0 << unsigned(ChangePlace);
}

void TestSheetModel::changesAreAnnounced()
{
    QFETCH(QString, change);
    QFETCH(int, slotSignals);
    QFETCH(int, captionSignals);
    QFETCH(unsigned, lastChange);
    SheetModel model;
    run(model, {"lay", "lay"});
    // The spies start after the two lays, so they count only the change under test.
    QSignalSpy slotSpy(&model, &SheetModel::slotChanged);
    QSignalSpy captions(&model, &SheetModel::captionChanged);
    if (change == QLatin1String("lay"))
        run(model, {"lay"});
    else if (change == QLatin1String("move"))
        model.moveSlot(2, {3000, 4000});
    else if (change == QLatin1String("erase"))
        model.eraseSlot(2);
    else if (change == QLatin1String("text"))
        model.setCaptionText(2, QStringLiteral("夏"));
    else if (change == QLatin1String("hide"))
        model.setAllCaptionsShown(false);
    else if (change == QLatin1String("frame"))
        model.setSlotTemplateFramed(model.slotTemplateFramed());
    else if (change == QLatin1String("template"))
        model.setSlotTemplatePlace({15, 300, 75, 1095});
    else
        model.setCaptionsFontPoints(12);
    QCOMPARE(slotSpy.size(), slotSignals);
    QCOMPARE(captions.size(), captionSignals);
    // Argument 1 of a signal is the kind of change and argument 0 is the number. The caption spy
    // is checked whenever captions are expected to signal.
    const QSignalSpy& last = captionSignals ? captions : slotSpy;
    QCOMPARE(last.last().at(1).toUInt(), lastChange);
    if (change == QLatin1String("move"))
        QCOMPARE(model.slot(2)->place.topLeft(), QPointF(3000, 4000));
    if (change == QLatin1String("frame") || change == QLatin1String("template")) {
        // Template changes carry number 0 and do not lay a slot, so maxid stays 2.
        QCOMPARE(last.last().at(0).toInt(), 0);
        QCOMPARE(model.maxid(), 2);
    }
    if (change == QLatin1String("template"))
        QCOMPARE(model.slotTemplatePlace(), QRectF(15, 300, 75, 1095));
}

void TestSheetModel::emptyingHidesTheTitleAndKeepsItsText()
{
    SheetModel model;
    // The title is set shown, with its own text and place.
    model.setTitle({0, QStringLiteral("夏の旅"), {2000, 50}, {}, true});
    run(model, {"lay", "select 1"});
    // The spy starts after "select 1", so it sees only what eraseAll announces.
    QSignalSpy selections(&model, &SheetModel::selectionChanged);
    model.eraseAll();
    // Emptying the sheet hides the title but keeps its text and place.
    QVERIFY(!model.title().shown);
    QCOMPARE(model.title().text, QStringLiteral("夏の旅"));
    QCOMPARE(model.title().place, QPointF(2000, 50));
    // One announcement, carrying the emptied selection 0.
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first().first().toInt(), 0);
}

QTEST_MAIN(TestSheetModel)
#include "tst_sheetmodel.moc"
