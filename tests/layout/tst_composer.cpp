// SPDX-License-Identifier: GPL-3.0-or-later
// The composer's rules without any window: this test links the core library alone.
#include "layout/composer.h"
#include "testcomposer.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

struct Picture
{
    QString name;
    QSize pixels; // empty: a file that is no picture
};

QString makePictures(const QTemporaryDir& dir, const QList<Picture>& pictures, QStringList& paths)
{
    for (const Picture& p : pictures) {
        const QString path = dir.filePath(p.name);
        if (p.pixels.isEmpty()) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("not a picture") < 0)
                return path;
        } else {
            // Format_RGB32 and a single fill are enough for a real image file; QImage::save picks
            // the image type from the name's suffix, and a false result stops the loop.
            QImage image(p.pixels, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            if (!image.save(path))
                return path;
        }
        paths.append(path);
    }
    return {};
}

// Started with the sheet window's looks, as the command line starts its sheet.
using test::startComposer;

// Lays `paths` and waits for the layout to end; the files it skipped.
QStringList layAll(Composer& composer, const QStringList& paths)
{
    // The spy exists before lay is called, so an end that is signalled during lay itself is
    // already recorded. wait is called only when nothing has come yet, with a 20 second limit.
    QSignalSpy finished(&composer, &Composer::layingFinished);
    // A refused lay or a timeout yields a one-entry list, so a QCOMPARE against the expected
    // skipped list fails and prints the reason.
    if (!composer.lay(paths) || (finished.isEmpty() && !finished.wait(20000)))
        return {QStringLiteral("the layout did not end")};
    // The first argument of the first layingFinished emission is the list of skipped files.
    return finished.at(0).at(0).toStringList();
}

} // namespace

// Registers Picture with the meta-type system so that QList<Picture> can serve as a QTest data
// column.
Q_DECLARE_METATYPE(Picture)

class TestComposer : public QObject
{
    Q_OBJECT
private slots:
    void pictureSizeItems_data();
    void pictureSizeItems();
    void sizeBoxAtFault_data();
    void sizeBoxAtFault();
    void captionItems_data();
    void captionItems();
    void laysByTheOptions_data();
    void laysByTheOptions();
    void captionsAndTitle();
    void oneLayoutAtATime();
    void cancelKeepsWhatWasLaid();
    void knowsWhatWouldBeLost();
    void confirmationIsAskedWhileConfirmEachIsOn_data();
    void confirmationIsAskedWhileConfirmEachIsOn();
    void keptSheetOpensAsItWasKept_data();
    void keptSheetOpensAsItWasKept();
};

// Each row gives a menu index, the item that should end up marked and the resulting size. An index
// outside 0..7 leaves sizeItem at -1 and keeps the typed 1234 x 567. Every menu size is 4:3: 2000
// x 1500, 4800 x 3600, 12000 x 9000.
void TestComposer::pictureSizeItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("markedItem");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("first") << 0 << 0 << 2000.0 << 1500.0;
    QTest::newRow("the start-up size") << 3 << 3 << 4800.0 << 3600.0;
    QTest::newRow("last") << 7 << 7 << 12000.0 << 9000.0;
    QTest::newRow("none: the boxes stay") << -1 << -1 << 1234.0 << 567.0;
    QTest::newRow("past the menu: the boxes stay") << 8 << -1 << 1234.0 << 567.0;
}

void TestComposer::pictureSizeItems()
{
    QFETCH(int, index);
    LayoutOptions typed;
    typed.width = 1234;
    typed.height = 567;
    QFETCH(int, markedItem);
    QFETCH(double, width);
    QFETCH(double, height);
    // typed stands for what was entered in the size boxes. The out-of-range rows show that
    // withPictureSizeItem returns those values unchanged when no item applies.
    const LayoutOptions options = withPictureSizeItem(typed, index);
    QCOMPARE(options.sizeItem, markedItem);
    QCOMPARE(options.width, width);
    QCOMPARE(options.height, height);
}

// An empty string means both boxes are usable. Width is checked first: with width -1 and height 0
// both are wrong, yet the width's label comes back. NaN is at fault just as zero and negatives
// are.
void TestComposer::sizeBoxAtFault_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("box");
    QTest::newRow("both positive") << 4800.0 << 3600.0 << QString();
    QTest::newRow("width zero") << 0.0 << 3600.0 << QStringLiteral("横");
    QTest::newRow("width negative, height zero") << -1.0 << 0.0 << QStringLiteral("横");
    QTest::newRow("height negative") << 4800.0 << -5.0 << QStringLiteral("縦");
    QTest::newRow("height not a number") << 4800.0 << std::nan("") << QStringLiteral("縦");
}

void TestComposer::sizeBoxAtFault()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, box);
    LayoutOptions options;
    options.width = width;
    options.height = height;
    QCOMPARE(kumi::sizeBoxAtFault(options), box);
}

void TestComposer::captionItems_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("captionKind");
    QTest::addColumn<bool>("captionsShown");
    QTest::newRow("none") << 0 << 0 << true;
    QTest::newRow("file name") << 1 << 1 << true;
    QTest::newRow("picture number") << 5 << 5 << true;
    QTest::newRow("hide every caption: new pictures get none") << 6 << 0 << false;
}

void TestComposer::captionItems()
{
    QFETCH(int, item);
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(makePictures(dir, {{QStringLiteral("a.png"), {40, 30}}}, paths), QString());
    Composer composer;
    // The second argument is the worker count. 0 is the count the "decoded one by one" row uses,
    // so here pictures are decoded without workers.
    startComposer(composer, 0);
    // Captions and the title are switched on before one picture is laid. That gives a caption and
    // a title whose shown flags the later choice can change.
    composer.chooseCaptionItem(1);
    composer.chooseTitleItem(1);
    QCOMPARE(layAll(composer, paths), QStringList());
    QVERIFY(composer.sheet().caption(1));

    // Each choice emits optionsChanged exactly once, even a choice of item 1 again.
    QSignalSpy changed(&composer, &Composer::optionsChanged);
    composer.chooseCaptionItem(item);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(composer.options().captionItem, item);
    QFETCH(int, captionKind);
    QFETCH(bool, captionsShown);
    QCOMPARE(composer.options().captionKind, captionKind);
    QCOMPARE(composer.sheet().caption(1)->shown, captionsShown);
    // Item 6 hides every caption and the title and resets the title item to 0. Other items leave
    // both shown and the title item at 1.
    QCOMPARE(composer.sheet().title().shown, captionsShown);
    QCOMPARE(composer.options().titleItem, captionsShown ? 1 : 0);

    // showAllCaptions shows captions and title again. After item 6 it also marks item 1, so
    // captionItem no longer names the hide item.
    composer.showAllCaptions();
    QVERIFY(composer.sheet().caption(1)->shown);
    QVERIFY(composer.sheet().title().shown);
    QCOMPARE(composer.options().captionItem, captionsShown ? item : 1);
}

void TestComposer::laysByTheOptions_data()
{
    QTest::addColumn<QList<Picture>>("pictures");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("widthRule");
    QTest::addColumn<int>("workers");
    QTest::addColumn<QList<QRectF>>("places");
    QTest::addColumn<QStringList>("skipped");

    const Picture wide{QStringLiteral("wide.png"), {384, 288}};
    const Picture upright{QStringLiteral("upright.png"), {288, 384}};
    const Picture broken{QStringLiteral("broken.jpg"), {}};
    // Places are in sheet units. The first slot sits at (210, 720) and each next one 4920 to the
    // right, a 4800 width plus a 120 gap: 210, 5130, 10050. At the default sheet width the fourth
    // wraps to y 4670, which is 350 below the row ending at 720 + 3600 = 4320.
    const QList<QRectF> fourEqual{{210, 720, 4800, 3600},
                                  {5130, 720, 4800, 3600},
                                  {10050, 720, 4800, 3600},
                                  {210, 4670, 4800, 3600}};
    // Prefixes a number so several copies of one picture get distinct file names in the same
    // directory.
    auto named = [](Picture p, int n) {
        p.name = QString::number(n) + p.name;
        return p;
    };
    const QList<Picture> fourWide{named(wide, 1), named(wide, 2), named(wide, 3), named(wide, 4)};
    // The columns after the pictures are spacing, sheet width rule and worker count; spacing 1 is
    // equal spacing.
    QTest::newRow("equal spacing wraps the fourth under the lowest edge")
        << fourWide << 1 << 0 << 2 << fourEqual << QStringList();
    QTest::newRow("the same decoded one by one")
        << fourWide << 1 << 0 << 0 << fourEqual << QStringList();
    // Sheet width rule 3 leaves room for all four in the first row: the fourth lands at 10050 +
    // 4920 = 14970.
    QTest::newRow("twice the screen wide: one row") << fourWide << 1 << 3 << 2
                                                    << QList<QRectF>{{210, 720, 4800, 3600},
                                                                     {5130, 720, 4800, 3600},
                                                                     {10050, 720, 4800, 3600},
                                                                     {14970, 720, 4800, 3600}}
                                                    << QStringList();
    // Proportional spacing keeps the height at 3600 and scales the width. 288/384 of 3600 is 2700,
    // so the third slot starts at 5130 + 2700 + 120 = 7950.
    QTest::newRow("proportional: an upright picture is narrower")
        << QList<Picture>{named(wide, 1), named(upright, 2), named(wide, 3)} << 0 << 0 << 2
        << QList<QRectF>{{210, 720, 4800, 3600}, {5130, 720, 2700, 3600}, {7950, 720, 4800, 3600}}
        << QStringList();
    // Under equal spacing the slot is 4800 x 3600 whatever the picture's shape; only ownSize
    // records that it is upright.
    QTest::newRow("equal spacing: an upright picture takes the set width")
        << QList<Picture>{upright} << 1 << 0 << 2 << QList<QRectF>{{210, 720, 4800, 3600}}
        << QStringList();
    // A skipped file is listed with the reason it was refused.
    QTest::newRow("a file that is no picture is skipped and takes no number")
        << QList<Picture>{named(wide, 1), broken, named(wide, 2)} << 1 << 0 << 2
        << QList<QRectF>{{210, 720, 4800, 3600}, {5130, 720, 4800, 3600}}
        << QStringList{QStringLiteral("broken.jpg（画像ではありません）")};
}

void TestComposer::laysByTheOptions()
{
    QFETCH(QList<Picture>, pictures);
    QFETCH(QList<QRectF>, places);
    QFETCH(int, spacing);
    QFETCH(int, widthRule);
    QFETCH(int, workers);
    QFETCH(QStringList, skipped);
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(makePictures(dir, pictures, paths), QString());
    Composer composer;
    startComposer(composer, workers);
    // Spacing and sheet width are chosen before lay, because the layout reads the options when it
    // starts.
    composer.chooseSpacing(spacing);
    composer.chooseSheetWidth(widthRule);
    QSignalSpy laid(&composer, &Composer::slotLaid);

    QCOMPARE(layAll(composer, paths), skipped);
    // maxid equals the number of places, so slots are numbered 1..n with no gaps, and a skipped
    // file uses no number.
    QCOMPARE(composer.sheet().maxid(), int(places.size()));
    QCOMPARE(laid.count(), int(places.size()));
    for (int n = 1; n <= places.size(); ++n) {
        const SheetSlot* slot = composer.sheet().slot(n);
        QVERIFY(slot);
        QCOMPARE(slot->place, places[n - 1]);
        // slotLaid carries the slot number and its file path, and the emissions come in slot order
        // even with two workers.
        QCOMPARE(laid.at(n - 1).at(0).toInt(), n);
        QCOMPARE(laid.at(n - 1).at(1).toString(), slot->path);
        // The bitmap is made at the slot's size; the file's own proportions are kept.
        QCOMPARE(slot->bitmap.size(), QSize(int(slot->place.width() / 15), 240));
        // At a scale of 1/15 the bitmap of a 4800 x 3600 slot is 320 x 240, and of a 2700-wide
        // slot 180 x 240. ownSize still holds the file's proportions, for example 384/288 for the
        // upright picture in a 4800 x 3600 slot.
        const QImage own(slot->path);
        QCOMPARE(double(slot->ownSize.height()) / slot->ownSize.width(),
                 double(own.height()) / own.width());
    }
    // With the start-up options no captions are made and the title stays hidden.
    QVERIFY(!composer.sheet().caption(1));
    QVERIFY(!composer.sheet().title().shown);
}

// Whether the sheet holds work no sheet file holds: a change of the model marks it, the
// selection does not; keeping marks it kept; an empty sheet loses nothing.
void TestComposer::knowsWhatWouldBeLost()
{
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(makePictures(dir, {{QStringLiteral("a.png"), {40, 30}}}, paths), QString());
    Composer composer;
    startComposer(composer, 0);
    // A fresh composer has nothing to lose and no sheet path.
    QVERIFY(!composer.hasUnkeptChanges());
    QVERIFY(composer.sheetPath().isEmpty());
    QSignalSpy edited(&composer, &Composer::sheetEdited);
    QCOMPARE(layAll(composer, paths), QStringList());
    QVERIFY(composer.hasUnkeptChanges());
    QVERIFY(!edited.isEmpty());
    // markKept records the path and clears the unkept mark until the model next changes.
    composer.markKept(QStringLiteral("/kept/album.kumi"));
    QVERIFY(!composer.hasUnkeptChanges());
    QCOMPARE(composer.sheetPath(), QStringLiteral("/kept/album.kumi"));
    // Selecting a slot is not counted as a change.
    QVERIFY(composer.sheet().setSelection(1));
    QVERIFY(!composer.hasUnkeptChanges());
    // Moving a slot changes the model and marks the sheet again.
    QVERIFY(composer.sheet().moveSlot(1, {3000, 3000}));
    QVERIFY(composer.hasUnkeptChanges());
    // Emptied, the sheet has nothing to lose, though it differs from its file.
    composer.eraseAll();
    QVERIFY(!composer.hasUnkeptChanges());
    // Erasing everything keeps the path of the sheet file.
    QCOMPARE(composer.sheetPath(), QStringLiteral("/kept/album.kumi"));
}

void TestComposer::captionsAndTitle()
{
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(
        makePictures(
            dir, {{QStringLiteral("a.png"), {40, 30}}, {QStringLiteral("b.png"), {40, 30}}}, paths),
        QString());
    Composer composer;
    startComposer(composer, 2);
    composer.chooseCaptionItem(5);
    QCOMPARE(layAll(composer, paths), QStringList());
    for (int n = 1; n <= 2; ++n) {
        const SheetCaption* caption = composer.sheet().caption(n);
        QVERIFY(caption);
        QCOMPARE(caption->kind, 5);
        // Item 5 gives each slot the text "  N0. " followed by its slot number, here 1 and 2.
        QCOMPARE(caption->text, QStringLiteral("  N0. %1").arg(n));
        // At the slot's corner moved by the settings' caption offsets (0, -280).
        QCOMPARE(caption->place, composer.sheet().slot(n)->place.topLeft() + QPointF(0, -280));
    }
    // The title comes up after a captioned picture while "無し" is marked; the mark stays.
    QVERIFY(composer.sheet().title().shown);
    QCOMPARE(composer.options().titleItem, 0);
}

void TestComposer::oneLayoutAtATime()
{
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(makePictures(dir, {{QStringLiteral("a.png"), {384, 288}}}, paths), QString());
    Composer composer;
    startComposer(composer, 2);
    // Both spies are attached before lay so the whole sequence of emissions is seen.
    QSignalSpy laying(&composer, &Composer::layingChanged);
    QSignalSpy finished(&composer, &Composer::layingFinished);
    QVERIFY(composer.lay(paths));
    QVERIFY(composer.isLaying());
    // A second lay is refused while the first runs, and it queues nothing: only one slot results.
    QVERIFY(!composer.lay(paths));
    QVERIFY(finished.wait(20000));
    QVERIFY(!composer.isLaying());
    QCOMPARE(composer.sheet().maxid(), 1);
    // layingChanged fires once with true at the start and once with false at the end; the refused
    // call adds no emission.
    QCOMPARE(laying.count(), 2);
    QCOMPARE(laying.at(0).at(0).toBool(), true);
    QCOMPARE(laying.at(1).at(0).toBool(), false);
    // Nothing is laid without a positive size, nor from an empty list.
    composer.setPictureSize(0, 3600);
    QVERIFY(!composer.lay(paths));
    composer.setPictureSize(4800, 3600);
    QVERIFY(!composer.lay({}));
    QVERIFY(!composer.isLaying());
}

void TestComposer::cancelKeepsWhatWasLaid()
{
    QTemporaryDir dir;
    QStringList paths;
    QList<Picture> pictures;
    // Twelve pictures leave work still pending when the cancel comes at slot 2.
    for (int i = 0; i < 12; ++i)
        pictures.append({QStringLiteral("p%1.png").arg(i), {384, 288}});
    QCOMPARE(makePictures(dir, pictures, paths), QString());
    Composer composer;
    startComposer(composer, 2);
    // Cancelling from inside the slotLaid handler for slot 2 keeps slots 1 and 2 and lays nothing
    // after them, though two workers are running.
    connect(&composer, &Composer::slotLaid, &composer, [&composer](int n) {
        if (n == 2)
            composer.cancel();
    });
    QSignalSpy progress(&composer, &Composer::progressed);
    QSignalSpy finished(&composer, &Composer::layingFinished);
    QVERIFY(composer.lay(paths));
    QVERIFY(finished.wait(20000));
    // The second argument of layingFinished is true for a layout that was cancelled.
    QCOMPARE(finished.at(0).at(1).toBool(), true);
    QCOMPARE(composer.sheet().maxid(), 2);
    // The last progressed emission reports 2 done out of the 12 asked for.
    QCOMPARE(progress.last().at(0).toInt(), 2);
    QCOMPARE(progress.last().at(1).toInt(), 12);
    QVERIFY(!composer.isLaying());
}

void TestComposer::confirmationIsAskedWhileConfirmEachIsOn_data()
{
    QTest::addColumn<bool>("confirmEach");
    // The answers to the files asked about, in order; nullopt: the file cannot be shown.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("laid");
    QTest::addColumn<QStringList>("skipped");
    // Answer codes: 1 is yes, 0 is no, -1 means the file cannot be shown, and 2 is a yes that
    // switches the option off.
    const QList<int> all{1, 0, -1, 1};
    QTest::newRow("off: nothing asked, all laid") << false << all << 0 << 4 << QStringList();
    // Files a, b, c, d get yes, no, unshown, yes: all four are asked, two are laid, and only c is
    // listed as skipped. The declined b is not listed.
    QTest::newRow("on: declined and unshown not laid")
        << true << all << 4 << 2 << QStringList{QStringLiteral("c.png")};
    // After b's answer switches the option off, c and d are laid without being asked, so all four
    // end up laid.
    QTest::newRow("turned off by the second answer")
        << true << QList<int>{1, 2} << 2 << 4 << QStringList();
}

void TestComposer::confirmationIsAskedWhileConfirmEachIsOn()
{
    QFETCH(bool, confirmEach);
    QFETCH(QList<int>, answers);
    QFETCH(int, asked);
    QFETCH(int, laid);
    QFETCH(QStringList, skipped);
    QTemporaryDir dir;
    QStringList paths;
    QList<Picture> pictures;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        pictures.append({QString::fromLatin1(name), {384, 288}});
    QCOMPARE(makePictures(dir, pictures, paths), QString());
    Composer composer;
    startComposer(composer, 2);
    QSignalSpy optionsChanged(&composer, &Composer::optionsChanged);
    // optionsChanged fires only on a real change. Switching on emits once; setting false emits
    // nothing, since the option is already off at start.
    composer.setConfirmEach(confirmEach);
    QCOMPARE(composer.options().confirmEach, confirmEach);
    QCOMPARE(optionsChanged.count(), confirmEach ? 1 : 0);
    int asks = 0;
    // Answer 2 is a yes that turns "表示確認" off for the files after it.
    composer.setConfirmation([&](const QString&, double ratio) -> std::optional<bool> {
        // QCOMPARE returns from its function on failure, which only compiles in a void function,
        // so it runs in a lambda called at once. The ratio is height over width: 288/384 = 0.75.
        [&] { QCOMPARE(ratio, 0.75); }();
        // Files beyond the listed answers all get a yes.
        const int answer = answers.value(asks++, 1);
        if (answer == 2)
            composer.setConfirmEach(false);
        if (answer < 0)
            return std::nullopt;
        return answer != 0;
    });
    QCOMPARE(layAll(composer, paths), skipped);
    QCOMPARE(asks, asked);
    QCOMPARE(composer.sheet().maxid(), laid);
}

void TestComposer::keptSheetOpensAsItWasKept_data()
{
    // The second row removes the own sizes from the saved text, so opening must take them from the
    // picture files instead.
    QTest::addColumn<bool>("keptOwnSize");
    QTest::newRow("this version's file") << true;
    QTest::newRow("an earlier file without own sizes: read from the pictures") << false;
}

void TestComposer::keptSheetOpensAsItWasKept()
{
    QFETCH(bool, keptOwnSize);
    QTemporaryDir dir;
    QStringList paths;
    QCOMPARE(makePictures(dir,
                          {{QStringLiteral("a.png"), {384, 288}},
                           {QStringLiteral("b.png"), {288, 384}},
                           {QStringLiteral("c.png"), {384, 288}}},
                          paths),
             QString());
    Composer kept;
    startComposer(kept, 2);
    // Non-default spacing, caption item, sheet width and a 4000 x 3000 size make the later options
    // comparison show that each one is restored.
    kept.chooseSpacing(1);
    kept.chooseCaptionItem(1);
    kept.chooseSheetWidth(2);
    kept.setPictureSize(4000, 3000);
    QCOMPARE(layAll(kept, paths), QStringList());
    // Slot 1 is erased before saving, so the file keeps numbers 2 and 3 with a gap at 1, and maxid
    // stays 3.
    QVERIFY(kept.sheet().eraseSlot(1));
    QByteArray text = sheetFileText(kept.sheet(), kept.keptLayout(), dir.path());
    // The checks first prove this version writes ownWidth and ownHeight for every slot, then
    // remove both keys to give the form of an earlier file.
    if (!keptOwnSize) {
        QJsonObject root = QJsonDocument::fromJson(text).object();
        QJsonArray keptSlots = root.value(QStringLiteral("slots")).toArray();
        for (qsizetype i = 0; i < keptSlots.size(); ++i) {
            QJsonObject slot = keptSlots[i].toObject();
            QVERIFY(slot.contains(QStringLiteral("ownWidth")));
            QVERIFY(slot.contains(QStringLiteral("ownHeight")));
            slot.remove(QStringLiteral("ownWidth"));
            slot.remove(QStringLiteral("ownHeight"));
            keptSlots[i] = slot;
        }
        root.insert(QStringLiteral("slots"), keptSlots);
        text = QJsonDocument(root).toJson();
    }
    const std::optional<KeptSheet> read = parseSheetFile(text, dir.path());
    QVERIFY(read);

    Composer opened;
    startComposer(opened, 2);
    // The composer that opens already holds a laid picture and a selection, so open has to replace
    // both.
    QCOMPARE(layAll(opened, {paths[0]}), QStringList());
    QVERIFY(opened.sheet().setSelection(1));
    // The spy is attached after the selection is set, so only the change made by open is counted.
    QSignalSpy selection(&opened.sheet(), &SheetModel::selectionChanged);
    QSignalSpy finished(&opened, &Composer::openFinished);
    // open runs like lay: isLaying stays true until openFinished, whose arguments are success and
    // the list of skipped files.
    QVERIFY(opened.open(*read));
    QVERIFY(opened.isLaying());
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toStringList(), QStringList());

    QCOMPARE(opened.options(), kept.options());
    QCOMPARE(opened.keptLayout(), kept.keptLayout());
    QCOMPARE(opened.sheet().maxid(), 3);
    QVERIFY(!opened.sheet().slot(1));
    for (int n = 2; n <= 3; ++n) {
        const SheetSlot* was = kept.sheet().slot(n);
        const SheetSlot* now = opened.sheet().slot(n);
        QVERIFY(now);
        QCOMPARE(now->place, was->place);
        // Each picture keeps its own size: an upright photo stays upright in the viewer,
        // though equal spacing stretched its slot.
        QCOMPARE(now->ownSize, was->ownSize);
        QCOMPARE(now->bitmap.size(), was->bitmap.size());
        QCOMPARE(now->caption->text, was->caption->text);
    }
    // Slot 2 holds b.png at 288 x 384, so its own size stays taller than wide, even when it is
    // read back from the picture.
    QVERIFY(opened.sheet().slot(2)->ownSize.height() > opened.sheet().slot(2)->ownSize.width());
    // Opening empties the selection.
    QCOMPARE(opened.sheet().selection(), 0);
    // open emits selectionChanged exactly once, and it carries 0.
    QCOMPARE(selection.count(), 1);
    QCOMPARE(selection.at(0).at(0).toInt(), 0);
}

QTEST_MAIN(TestComposer)
#include "tst_composer.moc"
