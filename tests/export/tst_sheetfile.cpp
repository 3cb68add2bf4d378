// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetfile.h"
#include "picture/picture.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

// Builds a 72 by 54 bitmap whose red channel is the path's hash modulo 256, so the same path gives
// an equal image each time within one run; restoring a sheet with this function therefore yields
// bitmaps that compare equal to the written ones without any real picture files.
QImage bitmapColouredByPath(const QString& path)
{
    QImage image(72, 54, QImage::Format_RGB32);
    image.fill(QColor(qHash(path) % 256, 80, 160));
    return image;
}

// A sheet as a person leaves it after some work: five pictures, the second and the last
// erased, one moved, captions of several kinds (one edited, one hidden, one framed after
// the frame was switched on), a title in its own font and place, coloured captions and
// sheet, and a raised caption.
void composeWorkedSheet(SheetModel& sheet, const QString& inside, const QString& outside)
{
    // Sizes here are twips, fifteen to a pixel, as the refusal rows below show: 15360 wide is 1024
    // pixels.
    sheet.setSize({15360, 13000});
    sheet.setBackground(0x00C0FFEE);
    // Four paths lie under the inside folder and c.jpg under the outside one, and b.jpg sits in a
    // subfolder, so one sheet needs paths both below and away from the sheet file's folder.
    const QStringList paths{inside + QStringLiteral("/a.jpg"),
                            inside + QStringLiteral("/sub/b.jpg"),
                            outside + QStringLiteral("/c.jpg"), inside + QStringLiteral("/d.jpg"),
                            inside + QStringLiteral("/e.jpg")};
    const QList<int> kinds{1, 2, 3, 5, 1};
    for (int n = 1; n <= 5; ++n) {
        // Framing is switched on just before picture 4, so pictures 1 to 3 are added unframed and
        // pictures 4 and 5 framed.
        if (n == 4)
            sheet.setTemplateFramed(true);
        // Places step 2000 to the right: n = 3 gives left 210 + 2 * 2000 = 4210, top 720, 1800 by
        // 1350; its caption goes 280 higher, at top 440.
        const QRectF place(210.0 + (n - 1) * 2000, 720, 1800, 1350);
        QVERIFY(sheet.addSlot(n, paths[n - 1], bitmapColouredByPath(paths[n - 1]), place));
        QVERIFY(sheet.addCaption(n, kinds[n - 1], QStringLiteral("見出し %1").arg(n),
                                 place.topLeft() - QPointF(0, 280)));
    }
    // The later edits come after every picture and caption exists, so each one changes a slot
    // already laid out rather than a default.
    sheet.setCaptionsBackColour(0x0000FFFF);
    QVERIFY(sheet.setCaptionText(3, QStringLiteral("書き直した見出し")));
    QVERIFY(sheet.setCaptionShown(4, false));
    // Slot 3 and its caption are moved separately, so their places no longer keep the offset they
    // were added with.
    QVERIFY(sheet.moveSlot(3, {4000, 5000}));
    QVERIFY(sheet.moveCaption(3, {4100, 4700}));
    // Slots 2 and 5 are erased after their captions were added, so the file must still carry
    // erased slots that once had captions.
    QVERIFY(sheet.eraseSlot(2));
    QVERIFY(sheet.eraseSlot(5));
    // Raising caption 1 makes the stacking differ from the order parts were added, which
    // compareSheets checks through stacking().
    sheet.raise({SheetPart::Caption, 1});
    sheet.setTitleText(QStringLiteral("夏の旅行"));
    // A fractional point size, so the title's look compares equal after a round trip only if the
    // fraction is carried through.
    QVERIFY(sheet.setTitleFontPoints(20.25));
    sheet.moveTitle({6000, 60});
    sheet.setTitleShown(true);
}

// Returns the same value on each call, so a layout read back from a file can be checked with ==
// against a fresh call.
SheetLayout someLayout()
{
    return {QStringLiteral("3600"),
            QStringLiteral("2700"),
            2,
            3,
            1,
            0,
            5,
            5,
            QStringLiteral("{number} {taken}"),
            1,
            30720,
            2070,
            {700, 100, 300, 20, -300}};
}

// Compares two sheets part by part; slot n is taken from laidSlots at index n - 1, for n from 1 up
// to want's maxid.
void compareSheets(const SheetModel& got, const SheetModel& want)
{
    QCOMPARE(got.maxid(), want.maxid());
    QCOMPARE(got.size(), want.size());
    QCOMPARE(got.background(), want.background());
    QCOMPARE(got.slotTemplateFramed(), want.slotTemplateFramed());
    QVERIFY(got.captionTemplate() == want.captionTemplate());
    for (int n = 1; n <= want.maxid(); ++n) {
        const SheetSlot& a = got.laidSlots()[size_t(n - 1)];
        const SheetSlot& b = want.laidSlots()[size_t(n - 1)];
        QCOMPARE(a.number, b.number);
        QCOMPARE(a.path, b.path);
        QCOMPARE(a.erased, b.erased);
        // Whether a caption exists is compared before the erased check, so erased slots must also
        // keep or lack their caption alike.
        QCOMPARE(a.caption.has_value(), b.caption.has_value());
        // For erased slots only number, path, erased flag and caption presence are compared;
        // place, frame and bitmap are skipped.
        if (b.erased)
            continue;
        QCOMPARE(a.place, b.place);
        QCOMPARE(a.framed, b.framed);
        QCOMPARE(a.bitmap, b.bitmap);
        // The caption presence was already found equal, so a's caption is dereferenced here only
        // when both sheets hold one.
        if (!b.caption)
            continue;
        QCOMPARE(a.caption->kind, b.caption->kind);
        QCOMPARE(a.caption->text, b.caption->text);
        QCOMPARE(a.caption->place, b.caption->place);
        QCOMPARE(a.caption->shown, b.caption->shown);
        QVERIFY(a.caption->look == b.caption->look);
    }
    QCOMPARE(got.title().text, want.title().text);
    QCOMPARE(got.title().place, want.title().place);
    QCOMPARE(got.title().shown, want.title().shown);
    QVERIFY(got.title().look == want.title().look);
    QVERIFY(got.stacking() == want.stacking());
}

// Draws one band from 0 to 100000, far taller than the sheets these tests render, so the whole
// sheet lies in the image.
QImage rendered(const SheetModel& sheet)
{
    return SheetRenderer(sheet).renderBand(0, 100000);
}

} // namespace

class TestSheetFile : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function; a pattern matching any text turns every warning into a
    // failure, so a reader or writer that warns fails even when its result is right.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Writes a worked sheet, reads it back and restores it into a sheet that already holds a
    // picture, checking that model, layout and rendering all survive.
    void roundTripGivesTheSameSheet()
    {
        QTemporaryDir dir, elsewhere;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path(), elsewhere.path());
        const QString file = dir.filePath(QStringLiteral("album.kumi"));
        QVERIFY(writeSheetFile(file, sheet, someLayout()));

        // The error starts as NotSheetFile so the compare below proves readSheetFile set None on
        // success rather than leaving it untouched.
        SheetFileError error = SheetFileError::NotSheetFile;
        const std::optional<KeptSheet> kept = readSheetFile(file, &error);
        QVERIFY(kept);
        QCOMPARE(error, SheetFileError::None);
        QVERIFY(kept->layout == someLayout());
        SheetModel reopened;
        // A sheet already on the screen is replaced, numbering and all.
        reopened.addSlot(9, QStringLiteral("/x.jpg"), bitmapColouredByPath(QStringLiteral("x")),
                         {0, 0, 100, 100});
        // The loader rebuilds each bitmap from the kept path, giving the same colours as when the
        // sheet was composed.
        restoreSheet(reopened, *kept,
                     [](const KeptSlot& slot) { return bitmapColouredByPath(slot.path); });
        compareSheets(reopened, sheet);
        // Rendering is compared as well, so anything drawn but not checked field by field in
        // compareSheets must also match.
        QCOMPARE(rendered(reopened), rendered(sheet));
        // The next picture continues the numbering.
        QVERIFY(!reopened.addSlot(5, QStringLiteral("/y.jpg"), {}, {}));
        QVERIFY(reopened.addSlot(6, QStringLiteral("/y.jpg"), {}, {}));
    }

    // The sheet file is written into the folder holding the pictures, and the stored paths are
    // checked in the raw JSON.
    void picturesBelowTheSheetFileAreKeptRelative()
    {
        QTemporaryDir dir, elsewhere;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path() + QStringLiteral("/album"), elsewhere.path());
        // Only the folder is created; the pictures never exist on disk here, so the paths are
        // written as text alone.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("album")));
        const QString file = dir.filePath(QStringLiteral("album/album.kumi"));
        QVERIFY(writeSheetFile(file, sheet, someLayout()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(written.readAll()).object();
        const QJsonArray pictures = root.value(QStringLiteral("slots")).toArray();
        // Five entries although slots 2 and 5 are erased: erased slots are still written.
        QCOMPARE(pictures.size(), 5);
        QCOMPARE(pictures[0].toObject().value(QStringLiteral("path")).toString(),
                 QStringLiteral("a.jpg"));
        QCOMPARE(pictures[1].toObject().value(QStringLiteral("path")).toString(),
                 QStringLiteral("sub/b.jpg"));
        QCOMPARE(pictures[2].toObject().value(QStringLiteral("path")).toString(),
                 elsewhere.path() + QStringLiteral("/c.jpg"));

        // The folder moved with its pictures opens at the new place.
        QVERIFY(QDir().rename(dir.filePath(QStringLiteral("album")),
                              dir.filePath(QStringLiteral("moved"))));
        const auto kept = readSheetFile(dir.filePath(QStringLiteral("moved/album.kumi")));
        QVERIFY(kept);
        QCOMPARE(kept->pictures[0].path, dir.path() + QStringLiteral("/moved/a.jpg"));
        QCOMPARE(kept->pictures[2].path, elsewhere.path() + QStringLiteral("/c.jpg"));
    }

    // Every picture is kept in full and relative to the sheet file, whatever the folders; a
    // folder moved with the sheet file, another beside it, and a file of an earlier version
    // (with one path) all find their pictures.
    void picturesAreFoundWhereTheyMoved()
    {
        // Lays out root/trip/photos with a and b, root/other with c, and the sheet file in
        // root/trip/sheets, so no picture lies below the sheet file's folder.
        QTemporaryDir root;
        const QString trip = root.filePath(QStringLiteral("trip"));
        QVERIFY(QDir().mkpath(trip + QStringLiteral("/photos")));
        QVERIFY(QDir().mkpath(trip + QStringLiteral("/sheets")));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("other"))));
        const QString photos = trip + QStringLiteral("/photos");
        SheetModel sheet;
        sheet.setSize({15360, 13000});
        const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                QStringLiteral("c.jpg")};
        for (int n = 1; n <= 3; ++n) {
            // The last lies in a folder of its own, which is then moved alone.
            const QString folder = n == 3 ? root.filePath(QStringLiteral("other")) : photos;
            // writePicture makes a 40 by 30 picture and returns its path; its header is read so
            // the picture's own size goes into the slot.
            const QString path = test::writePicture(folder, names[n - 1], {40, 30});
            const auto header = readPictureHeader(path);
            QVERIFY(header);
            QVERIFY(sheet.addSlot(n, path, bitmapColouredByPath(path),
                                  {210.0 + n * 2000, 720, 1800, 1350}, header->himetric));
        }
        const QString file = trip + QStringLiteral("/sheets/album.kumi");
        QVERIFY(writeSheetFile(file, sheet, someLayout()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonArray pictures = QJsonDocument::fromJson(written.readAll())
                                        .object()
                                        .value(QStringLiteral("slots"))
                                        .toArray();
        // The file is closed before folders are renamed below, as an open handle can block a
        // rename on some systems.
        written.close();
        QCOMPARE(pictures[0].toObject().value(QStringLiteral("absolutePath")).toString(),
                 photos + QStringLiteral("/a.jpg"));
        // Relative paths climb out of sheets: ../photos/a.jpg, and for c two levels,
        // ../../other/c.jpg.
        QCOMPARE(pictures[0].toObject().value(QStringLiteral("relativePath")).toString(),
                 QStringLiteral("../photos/a.jpg"));
        QCOMPARE(pictures[2].toObject().value(QStringLiteral("relativePath")).toString(),
                 QStringLiteral("../../other/c.jpg"));

        // The whole trip moved: a and b by the relative path; c, whose folder stayed, at its
        // full path.
        const QString moved = root.filePath(QStringLiteral("moved"));
        // After trip becomes moved, a and b exist only under moved/photos; c's full path
        // root/other/c.jpg still holds, and its relative path from moved/sheets also leads there.
        QVERIFY(QDir().rename(trip, moved));
        auto kept = readSheetFile(moved + QStringLiteral("/sheets/album.kumi"));
        QVERIFY(kept);
        QCOMPARE(kept->pictures[0].path, moved + QStringLiteral("/photos/a.jpg"));
        QCOMPARE(kept->pictures[1].path, moved + QStringLiteral("/photos/b.jpg"));
        QCOMPARE(kept->pictures[2].path, root.filePath(QStringLiteral("other/c.jpg")));
        // Every picture is found, so nothing is reported missing.
        QVERIFY(missingPictures(*kept).isEmpty());

        // c put beside the others: found by its name in the folder of the picture before.
        QVERIFY(QFile::rename(root.filePath(QStringLiteral("other/c.jpg")),
                              moved + QStringLiteral("/photos/c.jpg")));
        kept = readSheetFile(moved + QStringLiteral("/sheets/album.kumi"));
        QVERIFY(kept);
        QCOMPARE(kept->pictures[2].path, moved + QStringLiteral("/photos/c.jpg"));

        // Photos moved alone are found in the folder the user names, by name and own size:
        // a picture of the name but another size is not taken.
        const QString away = root.filePath(QStringLiteral("away"));
        // photos becomes away and b.jpg is replaced by an 80 by 30 picture, so all three stored
        // places fail and findPicturesIn must match by name and size.
        QVERIFY(QDir().rename(moved + QStringLiteral("/photos"), away));
        QVERIFY(QFile::remove(away + QStringLiteral("/b.jpg")));
        test::writePicture(away, QStringLiteral("b.jpg"), {80, 30});
        kept = readSheetFile(moved + QStringLiteral("/sheets/album.kumi"));
        QVERIFY(kept);
        QCOMPARE(missingPictures(*kept).size(), 3);
        // Returns how many pictures it found: a and c match, b has its name but not its 40 by 30
        // size, giving 2.
        QCOMPARE(findPicturesIn(*kept, away), 2);
        QCOMPARE(kept->pictures[0].path, away + QStringLiteral("/a.jpg"));
        QCOMPARE(kept->pictures[2].path, away + QStringLiteral("/c.jpg"));
        // Named where it was kept.
        QCOMPARE(missingPictures(*kept),
                 QStringList{QDir::toNativeSeparators(trip + QStringLiteral("/photos/b.jpg"))});
    }

    // A file of the earlier version (one path a picture, relative below the sheet file's
    // folder) opens as it did.
    void earlierFilesStillOpen()
    {
        // Writes a sheet's text, strips the two path keys from the picture, and checks the file
        // still opens with the picture found and no relative path kept.
        QTemporaryDir dir;
        const QString a = test::writePicture(dir.path(), QStringLiteral("a.jpg"), {40, 30});
        SheetModel sheet;
        sheet.setSize({15360, 13000});
        QVERIFY(sheet.addSlot(1, a, bitmapColouredByPath(a), {210, 720, 1800, 1350}));
        // sheetFileText builds the file's bytes for a file in dir, so paths are made relative to
        // that folder without writing anything.
        QJsonObject root =
            QJsonDocument::fromJson(sheetFileText(sheet, someLayout(), dir.path())).object();
        QJsonArray pictures = root.value(QStringLiteral("slots")).toArray();
        QJsonObject first = pictures[0].toObject();
        first.remove(QStringLiteral("absolutePath"));
        first.remove(QStringLiteral("relativePath"));
        pictures[0] = first;
        root.insert(QStringLiteral("slots"), pictures);
        const QString file = dir.filePath(QStringLiteral("old.kumi"));
        QVERIFY(test::writeFileBytes(file, QJsonDocument(root).toJson()));
        const auto kept = readSheetFile(file);
        QVERIFY(kept);
        QCOMPARE(kept->pictures[0].path, a);
        QVERIFY(kept->pictures[0].relativePath.isEmpty());
    }

    // Pictures that no longer exist are listed but keep their slots, and saving again keeps their
    // paths.
    void missingPicturesAreListedAndKept()
    {
        QTemporaryDir dir, elsewhere;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path(), elsewhere.path());
        // Only d.jpg is still there.
        test::writePicture(dir.path(), QStringLiteral("d.jpg"), {40, 30});
        const QString file = dir.filePath(QStringLiteral("album.kumi"));
        QVERIFY(writeSheetFile(file, sheet, someLayout()));
        const auto kept = readSheetFile(file);
        QVERIFY(kept);
        // Erased slots are not missed.
        QCOMPARE(
            missingPictures(*kept),
            QStringList({QDir::toNativeSeparators(dir.path() + QStringLiteral("/a.jpg")),
                         QDir::toNativeSeparators(elsewhere.path() + QStringLiteral("/c.jpg"))}));

        SheetModel reopened;
        // Every bitmap comes back empty, yet slots 1 and 3 are still restored with their places.
        restoreSheet(reopened, *kept, [](const KeptSlot&) { return QImage(); });
        QVERIFY(reopened.slot(1));
        QCOMPARE(reopened.slot(3)->place, sheet.slot(3)->place);
        // Writing the restored sheet with the layout read back must keep every picture path,
        // missing ones included, in the same order.
        const QString again = dir.filePath(QStringLiteral("again.kumi"));
        QVERIFY(writeSheetFile(again, reopened, kept->layout));
        const auto keptAgain = readSheetFile(again);
        QVERIFY(keptAgain);
        QCOMPARE(keptAgain->pictures.size(), kept->pictures.size());
        for (size_t i = 0; i < kept->pictures.size(); ++i)
            QCOMPARE(keptAgain->pictures[i].path, kept->pictures[i].path);
    }

    // Each row names an edit to a good sheet file and the error expected; rows whose text matches
    // no edit in refusedFiles are written as the whole file.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("error");
        const int damaged = int(SheetFileError::NotSheetFile);
        QTest::newRow("truncated") << QByteArray("truncate") << damaged;
        QTest::newRow("not JSON") << QByteArray("\xFF\xD8\xFF\xE0 JFIF") << damaged;
        QTest::newRow("empty") << QByteArray("") << damaged;
        QTest::newRow("JSON of another kind") << QByteArray("{\"name\": \"x\"}") << damaged;
        QTest::newRow("a JSON list") << QByteArray("[1, 2]") << damaged;
        // Version 2 is refused with its own error, apart from damaged files.
        QTest::newRow("future version")
            << QByteArray("version 2") << int(SheetFileError::NewerVersion);
        QTest::newRow("version as text") << QByteArray("version text") << damaged;
        QTest::newRow("numbers out of order") << QByteArray("number 7") << damaged;
        QTest::newRow("place as text") << QByteArray("left text") << damaged;
        QTest::newRow("place out of range") << QByteArray("left 1e300") << damaged;
        QTest::newRow("colour out of range") << QByteArray("background -1") << damaged;
        QTest::newRow("a turn of four quarters") << QByteArray("turns 4") << damaged;
        QTest::newRow("a turn of half a quarter") << QByteArray("turns 0.5") << damaged;
        QTest::newRow("stacking an erased slot") << QByteArray("stack erased") << damaged;
        QTest::newRow("settings cut short") << QByteArray("settings short") << damaged;
        // Within the places a sheet file takes, but more than the writers can make.
        const int tooLarge = int(SheetFileError::TooLarge);
        // 1e6 twips is about 66667 pixels on each side.
        QTest::newRow("a million twips square") << QByteArray("size 1e6 1e6") << tooLarge;
        // 983040 / 15 = 65536 pixels, one more than the 65535 wide that limitsThemselvesOpen
        // accepts.
        QTest::newRow("65536 pixels wide") << QByteArray("size 983040 15") << tooLarge;
        // 60000015 / 15 = 4000001 pixels tall, on a sheet one pixel wide.
        QTest::newRow("4000001 pixels tall") << QByteArray("size 15 60000015") << tooLarge;
        // 983025 / 15 = 65535 and 491535 / 15 = 32769; 65535 * 32769 = 2147516415, which is 2^31 +
        // 32767 pixels, though each side alone is within bounds.
        QTest::newRow("2^31 + 32767 pixels") << QByteArray("size 983025 491535") << tooLarge;
        // 32768 characters is one more than the 32767 that limitsThemselvesOpen accepts.
        QTest::newRow("a title of 32768 characters")
            << QByteArray("title long") << int(SheetFileError::TextTooLong);
        QTest::newRow("a caption of 32768 characters")
            << QByteArray("caption long") << int(SheetFileError::TextTooLong);
    }

    // The largest sheet and the longest texts a sheet file takes open.
    void limitsThemselvesOpen()
    {
        // Sets the sheet to 65535 by 32768 pixels, 65535 * 32768 = 2147450880, just under 2^31,
        // and gives the title 32767 characters, each limit exactly at what the rows above refuse
        // one past.
        QTemporaryDir dir, elsewhere;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path(), elsewhere.path());
        QJsonObject root =
            QJsonDocument::fromJson(sheetFileText(sheet, someLayout(), dir.path())).object();
        QJsonObject sheetPart = root.value(QStringLiteral("sheet")).toObject();
        sheetPart.insert(QStringLiteral("width"), 65535.0 * 15);
        sheetPart.insert(QStringLiteral("height"), 32768.0 * 15);
        root.insert(QStringLiteral("sheet"), sheetPart);
        QJsonObject title = root.value(QStringLiteral("title")).toObject();
        title.insert(QStringLiteral("text"), QString(32767, u'字'));
        root.insert(QStringLiteral("title"), title);
        const QString file = dir.filePath(QStringLiteral("largest.kumi"));
        QVERIFY(test::writeFileBytes(file, QJsonDocument(root).toJson()));
        const auto kept = readSheetFile(file);
        QVERIFY(kept);
        QCOMPARE(kept->title.text.size(), 32767);
    }

    // Applies one row's edit to a good file and checks that reading it fails with the row's error.
    void refusedFiles()
    {
        QFETCH(QByteArray, change);
        QFETCH(int, error);
        QTemporaryDir dir, elsewhere;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path(), elsewhere.path());
        const QByteArray good = sheetFileText(sheet, someLayout(), dir.path());
        QByteArray text = change;
        QJsonObject root = QJsonDocument::fromJson(good).object();
        QJsonArray pictures = root.value(QStringLiteral("slots")).toArray();
        QJsonObject first = pictures[0].toObject();
        QJsonObject sheetPart = root.value(QStringLiteral("sheet")).toObject();
        QJsonObject layout = root.value(QStringLiteral("layout")).toObject();
        // Puts the edited first slot, sheet, layout and slot list back into root and serialises
        // it, so an edit to any of these copies reaches the file text.
        const auto with = [&] {
            pictures[0] = first;
            root.insert(QStringLiteral("slots"), pictures);
            root.insert(QStringLiteral("sheet"), sheetPart);
            root.insert(QStringLiteral("layout"), layout);
            return QJsonDocument(root).toJson();
        };
        if (change == "truncate") {
            // Keeps the first half of the good bytes, cutting the JSON mid-way.
            text = good.left(good.size() / 2);
        } else if (change == "version 2") {
            root.insert(QStringLiteral("version"), 2);
            text = with();
        } else if (change == "version text") {
            root.insert(QStringLiteral("version"), QStringLiteral("1"));
            text = with();
        } else if (change == "number 7") {
            // Gives slot 1 the number 7, out of order with the slots after it.
            first.insert(QStringLiteral("number"), 7);
            text = with();
        } else if (change == "left text") {
            first.insert(QStringLiteral("left"), QStringLiteral("210"));
            text = with();
        } else if (change == "left 1e300") {
            first.insert(QStringLiteral("left"), 1e300);
            text = with();
        } else if (change == "background -1") {
            sheetPart.insert(QStringLiteral("background"), -1);
            text = with();
        } else if (change.startsWith("turns ")) {
            // The turn count comes from the row: 4 for four quarters, 0.5 for half a quarter.
            first.insert(QStringLiteral("turns"), change.split(' ')[1].toDouble());
            text = with();
        } else if (change == "stack erased") {
            QJsonArray stacking = root.value(QStringLiteral("stacking")).toArray();
            // Adds slot 2, which composeWorkedSheet erased, to the stacking order.
            stacking.append(QJsonObject{{QStringLiteral("part"), QStringLiteral("slot")},
                                        {QStringLiteral("number"), 2}});
            root.insert(QStringLiteral("stacking"), stacking);
            text = with();
        } else if (change.startsWith("size ")) {
            const QList<QByteArray> sides = change.split(' ');
            sheetPart.insert(QStringLiteral("width"), sides[1].toDouble());
            sheetPart.insert(QStringLiteral("height"), sides[2].toDouble());
            text = with();
        } else if (change == "title long") {
            QJsonObject title = root.value(QStringLiteral("title")).toObject();
            title.insert(QStringLiteral("text"), QString(32768, u'x'));
            root.insert(QStringLiteral("title"), title);
            text = with();
        } else if (change == "caption long") {
            QJsonObject caption = first.value(QStringLiteral("caption")).toObject();
            // Every slot got a caption in composeWorkedSheet, so the first slot's caption must be
            // there to lengthen.
            QVERIFY(!caption.isEmpty());
            caption.insert(QStringLiteral("text"), QString(32768, u'x'));
            first.insert(QStringLiteral("caption"), caption);
            text = with();
        } else if (change == "settings short") {
            layout.insert(QStringLiteral("settings"), QJsonArray{1, 2, 3});
            text = with();
        }
        // The unedited text parses, so a refusal comes from the row's edit alone.
        QVERIFY(parseSheetFile(good, dir.path()));
        const QString file = dir.filePath(QStringLiteral("refused.kumi"));
        QVERIFY(test::writeFileBytes(file, text));
        // The error starts as None so the compare proves readSheetFile set it.
        SheetFileError why = SheetFileError::None;
        QVERIFY(!readSheetFile(file, &why));
        QCOMPARE(int(why), error);
    }

    // A file that does not exist reads as Unreadable, and writing fails both into a missing folder
    // and onto a folder of the file's name.
    void unreadableAndUnwritableFiles()
    {
        QTemporaryDir dir;
        SheetModel sheet;
        composeWorkedSheet(sheet, dir.path(), dir.path());
        SheetFileError why = SheetFileError::None;
        QVERIFY(!readSheetFile(dir.filePath(QStringLiteral("none.kumi")), &why));
        QCOMPARE(why, SheetFileError::Unreadable);
        // A folder that does not exist, and a folder in the place of the file.
        QVERIFY(!writeSheetFile(dir.filePath(QStringLiteral("none/a.kumi")), sheet, someLayout()));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b.kumi")));
        QVERIFY(!writeSheetFile(dir.filePath(QStringLiteral("b.kumi")), sheet, someLayout()));
        // The failed write leaves the folder standing where the file would have gone.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("b.kumi"))).isDir());
    }
};

QTEST_MAIN(TestSheetFile)
#include "tst_sheetfile.moc"
