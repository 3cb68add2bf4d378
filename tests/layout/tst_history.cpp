// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's history without any window: this test links the core library alone.
#include "layout/composer.h"
#include "sheet/sheetrenderer.h"
#include "testcomposer.h"

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kumi;

namespace {

using Change = std::function<void(Composer&)>;

// Pictures of `count` colours, a.png, b.png, ...; their paths.
QStringList makePictures(const QTemporaryDir& dir, int count, const QString& prefix = {})
{
    // Builds pictures that each differ in colour and, alternately, in orientation. If any save
    // fails, it returns an empty list rather than a partial one. With count 3, for example, it
    // writes a.png, b.png and c.png.
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Even indexes are landscape 400×300 and odd ones portrait 300×400, so all pictures have
        // the same pixel count but two shapes.
        QImage image(i % 2 ? QSize(300, 400) : QSize(400, 300), QImage::Format_RGB32);
        // The hue steps by 47 degrees: 0, 47, 94, 141 for the first four, so neighbouring pictures
        // render visibly differently.
        image.fill(QColor::fromHsv(i * 47 % 360, 200, 220));
        // The prefix keeps a second batch, such as "more" or "new", from overwriting the a.png to
        // d.png that composeSheet lays.
        const QString path = dir.filePath(prefix + QChar(u'a' + i) + QStringLiteral(".png"));
        if (!image.save(path))
            return {};
        paths << path;
    }
    return paths;
}

using test::layAll;
using test::startComposer;

// Writes the colours in base 16, so a colour change reads plainly in a failed comparison.
QString lookText(const CaptionLook& look)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(look.font.toString())
        .arg(look.opaque)
        .arg(look.backColour, 0, 16)
        .arg(look.foreColour, 0, 16)
        .arg(look.framed);
}

// Packs a whole caption, including its look and shown flag, into one bracketed item, so one line
// of describe carries it.
QString captionText(const SheetCaption& c)
{
    return QStringLiteral("[%1 '%2' %3,%4 %5 shown %6]")
        .arg(c.kind)
        .arg(c.text)
        .arg(c.place.x())
        .arg(c.place.y())
        .arg(lookText(c.look))
        .arg(c.shown);
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The whole document and what the next layout reads, as text: a difference shows in the
// comparison's message.
QString describe(const Composer& composer)
{
    // Every line below covers state that an undo must give back, so a field left out here would
    // escape the history checks.
    const SheetModel& sheet = composer.sheet();
    const LayoutOptions& o = composer.options();
    QStringList lines;
    lines << QStringLiteral("sheet %1x%2 colour %3 maxid %4 selection %5")
                 .arg(sheet.size().width())
                 .arg(sheet.size().height())
                 .arg(sheet.background(), 0, 16)
                 .arg(sheet.maxid())
                 .arg(sheet.selection());
    // These are the options the next layout reads, not what is drawn; a step that changes only a
    // choice must still undo.
    lines << QStringLiteral("marks width %1 frame %2 caption %3/%4 title %5")
                 .arg(o.widthRule)
                 .arg(o.pictureFramed)
                 .arg(o.captionKind)
                 .arg(o.captionItem)
                 .arg(o.titleItem);
    // The wrap width and lowest edge decide where the next picture goes, so they must come back
    // too.
    lines << QStringLiteral("sw %1 maxtop %2").arg(composer.wrapWidth()).arg(composer.lowestEdge());
    lines << QStringLiteral("slot template %1 framed %2")
                 .arg(rectText(sheet.slotTemplatePlace()))
                 .arg(sheet.slotTemplateFramed());
    lines << QStringLiteral("caption template ") + lookText(sheet.captionTemplate());
    lines << QStringLiteral("title ") + captionText(sheet.title());
    // cacheKey changes when the image data is a different copy, so an undo must give back the very
    // bitmap it removed rather than a reloaded one.
    for (const SheetSlot& s : sheet.laidSlots())
        lines << QStringLiteral("slot %1 %2 bitmap %3 own %4x%5 %6 framed %7 erased %8 %9")
                     .arg(s.number)
                     .arg(s.path)
                     .arg(s.bitmap.cacheKey())
                     .arg(s.ownSize.width())
                     .arg(s.ownSize.height())
                     .arg(rectText(s.place))
                     .arg(s.framed)
                     .arg(s.erased)
                     .arg(s.caption ? captionText(*s.caption) : QStringLiteral("no caption"));
    // Lists the stacking order as part:number pairs, so undoing a raise is checked as well as
    // places.
    QStringList stacking;
    for (const SheetItem& item : sheet.stacking())
        stacking << QStringLiteral("%1:%2").arg(int(item.part)).arg(item.number);
    lines << QStringLiteral("stacking ") + stacking.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// Renders one band from row 0 to the full pixel height, the whole sheet as one image, so undo is
// also checked on pixels.
QImage rendered(const Composer& composer)
{
    const SheetRenderer renderer(composer.sheet());
    return renderer.renderBand(0, renderer.pixelSize().height());
}

// A sheet with four captioned pictures, the third selected, a new history.
bool composeSheet(Composer& composer, const QTemporaryDir& dir)
{
    // The caption kind is chosen before laying, so each of the four pictures is laid with a
    // caption.
    startComposer(composer);
    composer.chooseCaptionItem(1);
    if (!layAll(composer, makePictures(dir, 4)) || !composer.sheet().setSelection(3))
        return false;
    // Starting the history after laying keeps the layout itself out of the undo steps; tests count
    // steps from zero here.
    composer.startHistory();
    return true;
}

// A change made as the windows make it: one step of the history.
Change asStep(const QString& name, const std::function<void(Composer&, SheetModel&)>& change)
{
    // The outer lambda holds copies of name and change, so the row outlives the _data function;
    // the inner one refers to that copy, which lives while step runs it.
    return [name, change](Composer& composer) {
        composer.step(name, [&composer, &change] { change(composer, composer.sheet()); });
    };
}

} // namespace

// Needed so a std::function can be a QTest data column.
Q_DECLARE_METATYPE(Change)

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void undoRestoresTheWholeSheet_data();
    void undoRestoresTheWholeSheet();
    void layoutLaidAgainLaysInTheSamePlaces();
    void stepMovesMerge();
    void stepInsideALayoutEndsItsStepSoFar();
    void historyStartsAnew();
    void historyIsBounded();
};

void TestHistory::undoRestoresTheWholeSheet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Change>("prepare");
    QTest::addColumn<Change>("change");
    // Allocated on the heap because the rows' lambdas keep this pointer and run later, in the test
    // function, after _data has returned.
    const QTemporaryDir* pictures = new QTemporaryDir;
    // The folder is freed only when the test object is destroyed, after all rows have run.
    connect(this, &QObject::destroyed, [pictures] { delete pictures; });
    // The default prepare does nothing. Values are streamed as name, prepare, change to match the
    // column order, though the parameters list change first.
    const auto row = [](
                         const QString& name, const Change& change,
                         const Change& prepare = [](Composer&) {}) {
        QTest::newRow(qPrintable(name)) << name << prepare << change;
    };
    // Not wrapped in asStep, since laying makes its own step under this name; the test expects
    // undoText to equal it.
    row(QStringLiteral("一覧表示決定"), [pictures](Composer& composer) {
        QVERIFY(layAll(composer, makePictures(*pictures, 3, QStringLiteral("new"))));
    });
    // Picture, caption and stacking change in one step, so a single undo must put all three back.
    row(QStringLiteral("右移動"), asStep(QStringLiteral("右移動"), [](Composer&, SheetModel& s) {
            s.moveSlot(2, s.slot(2)->place.topLeft() + QPointF(500, 0));
            s.moveCaption(2, s.caption(2)->place + QPointF(500, 0));
            s.raise({SheetPart::Caption, 2});
        }));
    row(QStringLiteral("上移動"), asStep(QStringLiteral("上移動"), [](Composer&, SheetModel& s) {
            s.moveTitle(s.title().place - QPointF(0, 80));
        }));
    // Erases picture 3, the selected one; describe records the selection, so whatever the erase
    // does to it must undo as well.
    row(QStringLiteral("表示消去"),
        asStep(QStringLiteral("表示消去"), [](Composer&, SheetModel& s) { s.eraseSlot(3); }));
    row(QStringLiteral("全消去"),
        asStep(QStringLiteral("全消去"), [](Composer& c, SheetModel&) { c.eraseAll(); }));
    row(QStringLiteral("見出し編集"),
        asStep(QStringLiteral("見出し編集"), [](Composer&, SheetModel& s) {
            s.setCaptionText(1, QStringLiteral("港の朝、霧の中の漁船"));
        }));
    row(QStringLiteral("アルバム見出編集"),
        asStep(QStringLiteral("アルバム見出編集"),
               [](Composer&, SheetModel& s) { s.setTitleText(QStringLiteral("夏の旅 2026")); }));
    row(QStringLiteral("表示NO"),
        asStep(QStringLiteral("表示NO"), [](Composer& c, SheetModel&) { c.chooseCaptionItem(5); }));
    row(QStringLiteral("全見出し非表示"),
        asStep(QStringLiteral("全見出し非表示"),
               [](Composer& c, SheetModel&) { c.chooseCaptionItem(6); }));
    // The prepare uses the same choice as the row before and runs before the history starts. This
    // leaves captions for showAllCaptions to change; otherwise the after != before check fails.
    row(QStringLiteral("全見出し呼出"),
        asStep(QStringLiteral("全見出し呼出"),
               [](Composer& c, SheetModel&) { c.showAllCaptions(); }),
        [](Composer& c) { c.chooseCaptionItem(6); });
    row(QStringLiteral("無し"),
        asStep(QStringLiteral("無し"), [](Composer& c, SheetModel&) { c.chooseTitleItem(0); }));
    // Three title setters in one step: one undo must revert text, size and font name together.
    row(QStringLiteral("表示内容設定"),
        asStep(QStringLiteral("表示内容設定"), [](Composer&, SheetModel& s) {
            s.setTitleText(QStringLiteral("家族写真"));
            s.setTitleFontPoints(24);
            s.setTitleFontName(QStringLiteral("Serif"));
        }));
    row(QStringLiteral("背景色無し"),
        asStep(QStringLiteral("背景色無し"),
               [](Composer&, SheetModel& s) { s.setCaptionsOpaque(false); }));
    row(QStringLiteral("枠無し"), asStep(QStringLiteral("枠無し"), [](Composer&, SheetModel& s) {
            s.setCaptionsFramed(false);
        }));
    row(QStringLiteral("大"), asStep(QStringLiteral("大"), [](Composer&, SheetModel& s) {
            s.setCaptionsFontPoints(14);
        }));
    // The title's look is copied, edited and set whole, inside the same step as the captions'
    // colour.
    row(QStringLiteral("背景色指定 (captions)"),
        asStep(QStringLiteral("背景色指定 (captions)"), [](Composer&, SheetModel& s) {
            s.setCaptionsBackColour(0x0080FFFF);
            CaptionLook title = s.title().look;
            title.backColour = 0x0080FFFF;
            s.setTitleLook(title);
        }));
    row(QStringLiteral("背景色指定 (sheet)"),
        asStep(QStringLiteral("背景色指定 (sheet)"),
               [](Composer&, SheetModel& s) { s.setBackground(0x00C0FFC0); }));
    row(QStringLiteral("画面幅の２倍"),
        asStep(QStringLiteral("画面幅の２倍"),
               [](Composer& c, SheetModel&) { c.chooseSheetWidth(3); }));
    row(QStringLiteral("縁無"), asStep(QStringLiteral("縁無"), [](Composer& c, SheetModel&) {
            c.choosePictureFrame(false);
        }));
}

void TestHistory::undoRestoresTheWholeSheet()
{
    QFETCH(QString, name);
    QFETCH(Change, prepare);
    QFETCH(Change, change);
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    // Prepare runs before the history restarts, so its effects are the baseline and not a step.
    prepare(composer);
    composer.startHistory();
    const QString before = describe(composer);
    const QImage drawnBefore = rendered(composer);
    QUndoStack& history = composer.history().stack();

    change(composer);
    const QString after = describe(composer);
    const QImage drawnAfter = rendered(composer);
    // Without this guard, a change that did nothing would pass every undo check trivially.
    QVERIFY2(after != before, "the change changed nothing");
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.undoText(), name);

    // Two rounds catch a redo that leaves state a second undo cannot restore.
    for (int round = 0; round < 2; ++round) {
        composer.undo();
        QCOMPARE(describe(composer), before);
        QCOMPARE(rendered(composer), drawnBefore);
        QCOMPARE(history.redoText(), name);
        composer.redo();
        QCOMPARE(describe(composer), after);
        QCOMPARE(rendered(composer), drawnAfter);
    }
}

void TestHistory::layoutLaidAgainLaysInTheSamePlaces()
{
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    // The second picture erased and the fourth moved: the next row follows the moved one.
    composer.step(QStringLiteral("表示消去"), [&composer] { composer.sheet().eraseSlot(2); });
    composer.step(QStringLiteral("下移動"), [&composer] {
        composer.sheet().moveSlot(4, composer.sheet().slot(4)->place.topLeft() + QPointF(0, 300));
    });
    // The baseline holds picture 2 erased and picture 4 moved 300 down.
    const QString start = describe(composer);
    const QRectF moved = composer.sheet().slot(4)->place;
    const QStringList more = makePictures(dir, 5, QStringLiteral("more"));
    QVERIFY(layAll(composer, more));
    const QString laid = describe(composer);
    // 4 + 5 = 9: the erased picture 2 still counts toward maxid, so the new ones are 5 to 9.
    QCOMPARE(composer.sheet().maxid(), 9);
    composer.undo();
    QCOMPARE(describe(composer), start);
    // Undo restores the numbering counter too, so laying again numbers the pictures 5 to 9 once
    // more.
    QCOMPARE(composer.sheet().maxid(), 4);
    QVERIFY(layAll(composer, more));
    // The same numbers, places and counters; only the bitmaps are new.
    QStringList again = describe(composer).split(QLatin1Char('\n'));
    QStringList first = laid.split(QLatin1Char('\n'));
    // Reloaded pictures get new bitmap keys, so the keys are stripped before comparing the two
    // layouts.
    static const QRegularExpression bitmap(QStringLiteral(" bitmap -?\\d+"));
    for (QString& line : again)
        line.remove(bitmap);
    for (QString& line : first)
        line.remove(bitmap);
    QCOMPARE(again, first);
    // Both earlier steps still undo: the moved picture comes back, then the erased one.
    composer.undo();
    composer.undo();
    QCOMPARE(composer.sheet().slot(4)->place, moved.translated(0, -300));
    composer.undo();
    QVERIFY(composer.sheet().slot(2));
    // Only the erase, move and layout were steps; the laying inside composeSheet never was.
    QVERIFY(!composer.history().stack().canUndo());
}

void TestHistory::stepMovesMerge()
{
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    SheetModel& sheet = composer.sheet();
    const QPointF start = sheet.slot(2)->place.topLeft();
    // The third argument is a merge key; consecutive steps with the same name and key fold into
    // one.
    const auto press = [&composer, &sheet](int n, QPointF by) {
        composer.step(
            QStringLiteral("move"),
            [&sheet, n, by] { sheet.moveSlot(n, sheet.slot(n)->place.topLeft() + by); },
            QStringLiteral("picture %1 %2,%3").arg(n).arg(by.x()).arg(by.y()));
    };
    QUndoStack& history = composer.history().stack();
    // Five presses of the same key make one step: 5 × 50 = 250 to the right.
    for (int i = 0; i < 5; ++i)
        press(2, {50, 0});
    QCOMPARE(history.count(), 1);
    QCOMPARE(sheet.slot(2)->place.topLeft(), start + QPointF(250, 0));
    // Another button, another picture, or another step between: a step of its own.
    press(2, {0, 50});
    press(3, {0, 50});
    composer.step(QStringLiteral("見出し編集"), [&sheet] { sheet.setCaptionText(2, "x"); });
    press(3, {0, 50});
    press(3, {0, 50});
    // Count 1 merged + 1 new direction + 1 picture 3 + 1 caption edit + 1 = 5. The last two
    // presses merge with each other but not across the caption edit.
    QCOMPARE(history.count(), 5);
    for (int i = 0; i < 4; ++i)
        composer.undo();
    // Four undos leave only the merged step, so picture 2 is still 250 right.
    QCOMPARE(sheet.slot(2)->place.topLeft(), start + QPointF(250, 0));
    composer.undo();
    QCOMPARE(sheet.slot(2)->place.topLeft(), start);
    // A step that changes nothing is no step.
    composer.step(QStringLiteral("nothing"), [] {});
    // The count staying 5 at index 0 shows nothing was pushed, since a push there would drop the
    // five redo steps.
    QCOMPARE(history.count(), 5);
    QCOMPARE(history.index(), 0);
}

void TestHistory::stepInsideALayoutEndsItsStepSoFar()
{
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    const QString start = describe(composer);
    QString afterFirst;
    connect(&composer, &Composer::slotLaid, &composer, [&](int n) {
        // Picture 5 is the first of the new batch, as the sheet already holds 1 to 4.
        if (n == 5) {
            afterFirst = describe(composer);
            // Undo waits for the layout's end.
            composer.undo();
            composer.step(QStringLiteral("画面幅の３倍"), [&] { composer.chooseSheetWidth(4); });
        }
    });
    QVERIFY(layAll(composer, makePictures(dir, 3, QStringLiteral("more"))));
    QUndoStack& history = composer.history().stack();
    // The width step splits the layout: pictures laid before it, the width step, then the rest of
    // the layout.
    QCOMPARE(history.count(), 3);
    QCOMPARE(history.text(0), QStringLiteral("一覧表示決定"));
    QCOMPARE(history.text(1), QStringLiteral("画面幅の３倍"));
    QCOMPARE(history.text(2), QStringLiteral("一覧表示決定"));
    composer.undo();
    // Undoing the last part removes pictures 6 and 7 but keeps 5 from the first part.
    QCOMPARE(composer.sheet().maxid(), 5);
    composer.undo();
    // Undoing the width step gives back the sheet as it stood when picture 5 was laid.
    QCOMPARE(describe(composer), afterFirst);
    composer.undo();
    QCOMPARE(describe(composer), start);
}

void TestHistory::historyStartsAnew()
{
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    QUndoStack& history = composer.history().stack();
    composer.step(QStringLiteral("全消去"), [&composer] { composer.eraseAll(); });
    QCOMPARE(history.count(), 1);
    // Starting a new sheet empties the history, so the erase before it can no longer be undone.
    composer.startSheet();
    QCOMPARE(history.count(), 0);

    // Opening a kept sheet starts a new history too.
    QVERIFY(composeSheet(composer, dir));
    // Round trip through the sheet file text, with paths taken relative to the folder.
    const std::optional<KeptSheet> kept = parseSheetFile(
        sheetFileText(composer.sheet(), composer.keptLayout(), dir.path()), dir.path());
    QVERIFY(kept);
    // An erase step makes the history non-empty, so its clearing by open is seen.
    composer.step(QStringLiteral("全消去"), [&composer] { composer.eraseAll(); });
    QSignalSpy opened(&composer, &Composer::openFinished);
    QVERIFY(composer.open(*kept));
    // Opening finishes asynchronously; the test waits up to 20 seconds for openFinished.
    QVERIFY(opened.wait(20000));
    QCOMPARE(history.count(), 0);
    QCOMPARE(composer.sheet().maxid(), 4);
}

void TestHistory::historyIsBounded()
{
    QTemporaryDir dir;
    Composer composer;
    QVERIFY(composeSheet(composer, dir));
    SheetModel& sheet = composer.sheet();
    QUndoStack& history = composer.history().stack();
    // Twenty steps beyond the limit, each with its own name and no merge key; the oldest twenty
    // are dropped.
    for (int i = 0; i < SheetHistory::stepLimit + 20; ++i)
        composer.step(QString::number(i),
                      [&sheet] { sheet.moveTitle(sheet.title().place + QPointF(1, 0)); });
    QCOMPARE(history.count(), SheetHistory::stepLimit);
    QCOMPARE(history.undoText(), QString::number(SheetHistory::stepLimit + 19));

    // Bitmaps only the history holds: an erased picture's. Room for the last two erased.
    composer.startHistory();
    // The room is measured from pictures 3 and 4, the two erasures the history should keep.
    const qint64 room = sheet.slot(3)->bitmap.sizeInBytes() + sheet.slot(4)->bitmap.sizeInBytes();
    composer.history().setBitmapLimit(room);
    for (int n = 1; n <= 4; ++n) {
        composer.step(QStringLiteral("表示消去"), [&sheet, n] { sheet.eraseSlot(n); });
        // The oldest erase step is dropped whenever the held bitmaps would exceed the room.
        QVERIFY(composer.history().heldBytes() <= room);
    }
    QCOMPARE(history.count(), 2);
    composer.undo();
    composer.undo();
    QVERIFY(sheet.slot(3) && sheet.slot(4));
    QVERIFY(!sheet.slot(1) && !sheet.slot(2));
    // The erasures of pictures 1 and 2 were dropped, so nothing before 3 can be undone.
    QVERIFY(!history.canUndo());
    // The newest step stays, whatever it holds.
    composer.history().setBitmapLimit(1);
    composer.step(QStringLiteral("全消去"), [&composer] { composer.eraseAll(); });
    QCOMPARE(history.count(), 1);
    composer.undo();
    QVERIFY(sheet.slot(3) && sheet.slot(4));

    // The records of a sheet of many pictures are bounded too, with no bitmap held.
    composer.startHistory();
    const auto moveTitle = [&composer, &sheet](int i) {
        composer.step(QString::number(i),
                      [&sheet] { sheet.moveTitle(sheet.title().place + QPointF(1, 0)); });
    };
    moveTitle(0);
    const qint64 perStep = composer.history().recordBytes();
    // One title move records more than two slots' worth, so the record holds sheet state beyond
    // the moved title.
    QVERIFY(perStep > 2 * qint64(sizeof(SheetSlot)));
    composer.history().setRecordLimit(5 * perStep);
    for (int i = 1; i < 20; ++i)
        moveTitle(i);
    QCOMPARE(history.count(), 5);
    QVERIFY(composer.history().recordBytes() <= 5 * perStep);
    // Title moves hold no bitmap, and startHistory dropped the earlier erase steps.
    QCOMPARE(composer.history().heldBytes(), qint64(0));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
