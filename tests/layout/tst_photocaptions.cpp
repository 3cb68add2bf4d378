// SPDX-License-Identifier: GPL-3.0-or-later
// Captions from the photo itself: EXIF data read from JPEG, HEIC, TIFF and PNG files, the
// caption kinds and templates made from it, captions fitted to their picture, the order
// taken and captions made again. Links the core library alone.
#include "layout/captiontext.h"
#include "layout/composer.h"
#include "picture/photoexif.h"
#include "picture/picture.h"
#include "sheet/captionfit.h"
#include "sheet/sheetdesign.h"
#include "testfiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

// Tests that turn photo files into captions: EXIF fields read per file format, caption text for
// each caption kind and template, captions shortened to a pixel width, and a Composer laying,
// ordering and re-captioning pictures on a sheet. Table tests feed readPhotoExif, captionSource
// and captionText, or fittedCaption, directly. Composer tests share one order of calls:
// startComposer prepares a composer, layAll lays the files and blocks until laying finishes, and
// captionTexts reads each caption back by id. Fixture files come through photo(), so their folder
// name is "exif" in every caption.
const ScreenTwips screen{15360, 11520, TwipsScale{15, 15}};

// Resolves a fixture name to its path under the test data's "exif/" folder.
QString photo(const QString& name)
{
    return test::testData(QStringLiteral("exif/") + name);
}

// The file's own date as "作成日時" writes it: what a photo that does not say when it was
// taken shows.
QString fileDate(const QString& name)
{
    return generalDateText(QFileInfo(photo(name)).lastModified());
}

void startComposer(Composer& composer)
{
    composer.setScreen(screen);
    composer.setWorkers(2);
    composer.setSettings({{720, 120, 350, 0, -280}, {}});
    // The sheet is designed and started only after screen, workers and settings are set.
    designSheet(composer.sheet(), Qt::white);
    composer.startSheet();
}

bool layAll(Composer& composer, const QStringList& paths)
{
    // The spy is made before lay is called, so a finish signalled during lay itself is still
    // counted.
    QSignalSpy finished(&composer, &Composer::layingFinished);
    // True only if lay accepts the paths and layingFinished arrives; an already-caught signal
    // skips the wait, otherwise it waits up to 20 seconds.
    return composer.lay(paths) && (finished.size() > 0 || finished.wait(20000));
}

QStringList captionTexts(const SheetModel& sheet)
{
    QStringList texts;
    // Ids run from 1 to maxid inclusive; an id without a caption reads "(none)", while a caption
    // with empty text stays "".
    for (int n = 1; n <= sheet.maxid(); ++n)
        texts << (sheet.caption(n) ? sheet.caption(n)->text : QStringLiteral("(none)"));
    return texts;
}

// Six fixtures in a fixed order, so composer tests can take slices such as mid(0, 3) and mid(3, 1)
// and know which files they get.
QStringList fixtures()
{
    return {photo(QStringLiteral("canon.jpg")),  photo(QStringLiteral("sony.heic")),
            photo(QStringLiteral("nikon.tiff")), photo(QStringLiteral("pana.png")),
            photo(QStringLiteral("plain.JPEG")), photo(QStringLiteral("broken.jpg"))};
}

} // namespace

class TestPhotoCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Any message of warning level fails the test that emits it, since the pattern matches every
    // text.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void exifFieldsOfEachFormat_data();
    void exifFieldsOfEachFormat();
    void brokenExifLeavesThePicture();
    void sharedCorpusIsReadWithoutFault();
    void hostileBlocksReadNothing_data();
    void hostileBlocksReadNothing();
    void captionKindsAndTemplates_data();
    void captionKindsAndTemplates();
    void fittedCaptionsKeepTheExtension_data();
    void fittedCaptionsKeepTheExtension();
    void layoutCaptionsFromExif();
    void orderTakenLaysOldestFirst();
    void recaptionKeepsPlacesAndEditedTexts();
    void fittedCaptionsAreOneStepAndDrawn();
};

void TestPhotoCaptions::exifFieldsOfEachFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QString>("lens");
    QTest::addColumn<QString>("exposure");
    // Expected exposure text puts its parts in order: shutter time with 秒, F number, ISO, focal
    // length.
    QTest::newRow("JPEG, little-endian, every field") << "canon.jpg"
                                                      << "2024-05-03T14:25:09"
                                                      << "Canon EOS 5D Mark IV"
                                                      << "EF24-70mm f/2.8L II USM"
                                                      << "1/250秒 F5.6 ISO200 35mm";
    // The lens column is empty in this row and the next three, so readPhotoExif must leave lens
    // empty when the file has none.
    QTest::newRow("HEIC, big-endian, digitized only") << "sony.heic"
                                                      << "2023-12-31T23:59:58"
                                                      << "SONY ILCE-7M3"
                                                      << ""
                                                      << "2.5秒 F8 ISO100 4.2mm";
    QTest::newRow("TIFF, its own directory") << "nikon.tiff"
                                             << "2022-01-02T00:00:00"
                                             << "NIKON D750"
                                             << ""
                                             << "1/8000秒 F1.4 ISO6400 50mm";
    // Only the shutter part appears when the other exposure values are absent.
    QTest::newRow("PNG, eXIf chunk, some fields") << "pana.png"
                                                  << "2021-07-04T08:09:10"
                                                  << "Panasonic DC-GH5"
                                                  << ""
                                                  << "1/30秒";
    // Both files without usable EXIF expect every column empty, including the date.
    QTest::newRow("JPEG without EXIF") << "plain.JPEG"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("JPEG with a broken EXIF block") << "broken.jpg"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "";
}

void TestPhotoCaptions::exifFieldsOfEachFormat()
{
    QFETCH(QString, file);
    const PhotoExif exif = readPhotoExif(photo(file));
    QFETCH(QString, taken);
    // An invalid QDateTime gives an empty ISO string, which is how the empty rows check that no
    // date was read.
    QCOMPARE(exif.taken.toString(Qt::ISODate), taken);
    QTEST(cameraText(exif), "camera");
    QTEST(exif.lens, "lens");
    QTEST(exposureText(exif), "exposure");
}

void TestPhotoCaptions::brokenExifLeavesThePicture()
{
    // The picture is laid as any other: its size and its pixels do not depend on the block.
    const std::optional<QImage> broken = loadPicture(photo(QStringLiteral("broken.jpg")));
    const std::optional<QImage> plain = loadPicture(photo(QStringLiteral("plain.JPEG")));
    // Both must load; a broken EXIF block does not make loadPicture fail.
    QVERIFY(broken && plain);
    QCOMPARE(broken->size(), QSize(48, 32));
    // Pixel-for-pixel equal images, so the two fixtures hold the same picture and differ only in
    // their metadata.
    QCOMPARE(*broken, *plain);
}

void TestPhotoCaptions::sharedCorpusIsReadWithoutFault()
{
    const QString corpus = test::sharedImagesDir();
    // Without the corpus folder the test skips rather than fails.
    if (corpus.isEmpty())
        QSKIP("the shared picture corpus is not on this machine");
    // Real and malformed pictures of every kind, under the sanitizers: none may fault, and a
    // photo's date, when read, is a real date.
    int dated = 0;
    int files = 0;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        const PhotoExif exif = readPhotoExif(path);
        if (exif.taken.isValid()) {
            ++dated;
            // A date that reads as valid must fall in 1900 or later; the path is printed with any
            // failure.
            QVERIFY2(exif.taken.date().year() >= 1900, qPrintable(path));
        }
    }
    qInfo("%d of %d files say when they were taken", dated, files);
    // At least one corpus file has to carry a date taken, or the reader is judged to find none.
    QVERIFY(dated > 0);
}

void TestPhotoCaptions::hostileBlocksReadNothing_data()
{
    QTest::addColumn<QByteArray>("block");
    // Each row puts bytes after this six-byte header, which is built with an explicit length so
    // its two NUL bytes are kept.
    const QByteArray header("Exif\0\0", 6);
    QTest::newRow("header alone") << header;
    QTest::newRow("directory past the end") << header + QByteArray("II*\0\xff\xff\xff\x7f", 8);
    QTest::newRow("directory pointing at itself")
        << header + QByteArray("MM\0*\0\0\0\x08\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x08", 22);
    QByteArray huge = header + QByteArray("II*\0\x08\0\0\0", 8);
    huge += QByteArray(200'000, '\xff');
    // The body is padded with 200000 bytes, more than the row name's segment can hold.
    QTest::newRow("larger than a segment") << huge;
}

void TestPhotoCaptions::hostileBlocksReadNothing()
{
    QFETCH(QByteArray, block);
    // Every hostile block must come back as a default PhotoExif, with no field filled.
    QCOMPARE(parseExifBlock(block), PhotoExif());
}

void TestPhotoCaptions::captionKindsAndTemplates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Rows label kinds 7, 8 and 9 as taken, camera and exposure, and 10 as a template whose text
    // comes from the format column.
    QTest::newRow("taken") << "canon.jpg" << 7 << ""
                           << "2024/05/03 14:25:09";
    // A time of exactly 00:00:00 drops the time part and shows only the date.
    QTest::newRow("taken at midnight") << "nikon.tiff" << 7 << ""
                                       << "2022/01/02";
    QTest::newRow("taken, digitized") << "sony.heic" << 7 << ""
                                      << "2023/12/31 23:59:58";
    // With no date taken, kind 7 falls back to the file's modification date as fileDate writes it.
    QTest::newRow("taken, no EXIF: the file's date")
        << "plain.JPEG" << 7 << "" << fileDate(QStringLiteral("plain.JPEG"));
    QTest::newRow("taken, broken EXIF: the file's date")
        << "broken.jpg" << 7 << "" << fileDate(QStringLiteral("broken.jpg"));
    // Each camera row's expected text shows the make once, without repeating it before the model.
    QTest::newRow("camera, make in the model") << "canon.jpg" << 8 << ""
                                               << "Canon EOS 5D Mark IV";
    QTest::newRow("camera, make's first word in the model") << "nikon.tiff" << 8 << ""
                                                            << "NIKON D750";
    QTest::newRow("camera, make and model") << "sony.heic" << 8 << ""
                                            << "SONY ILCE-7M3";
    QTest::newRow("camera, none") << "plain.JPEG" << 8 << ""
                                  << "";
    QTest::newRow("exposure") << "canon.jpg" << 9 << ""
                              << "1/250秒 F5.6 ISO200 35mm";
    QTest::newRow("exposure, one part") << "pana.png" << 9 << ""
                                        << "1/30秒";
    QTest::newRow("template, every field")
        << "canon.jpg" << 10
        << "{number}: {name} [{folder}] {taken} / {camera} + {lens} / {exposure} "
           "{width}x{height} {size}"
        << "3: canon.jpg [exif] 2024/05/03 14:25:09 / Canon EOS 5D Mark IV + EF24-70mm f/2.8L "
           "II USM / 1/250秒 F5.6 ISO200 35mm 48x32 0.629Kb";
    // Unknown names and a wrong-case {NAME} stay as written, a trailing lone "{" stays, and a
    // missing camera gives an empty field between the bars.
    QTest::newRow("template, file date and unknown fields kept")
        << "plain.JPEG" << 10 << "{date}|{camera}|{unknown}|{NAME}|{"
        << fileDate(QStringLiteral("plain.JPEG")) + "||{unknown}|{NAME}|{";
    QTest::newRow("template, TIFF size") << "nikon.tiff" << 10 << "{width}x{height}"
                                         << "4x3";
    QTest::newRow("file kinds are as before") << "canon.jpg" << 1 << "{name}"
                                              << "canon.jpg";
}

void TestPhotoCaptions::captionKindsAndTemplates()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, format);
    const QString path = photo(file);
    const std::optional<PictureHeader> header = readPictureHeader(path);
    QVERIFY(header);
    // The caption source takes the path, a fixed number 3, the file's EXIF and the header's pixel
    // size; the header read must succeed first.
    QTEST(captionText(kind, captionSource(path, 3, readPhotoExif(path), header->pixels), format),
          "expected");
}

void TestPhotoCaptions::fittedCaptionsKeepTheExtension_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("ends");
    // At 400 pixels the whole name fits, so it comes back unchanged.
    QTest::newRow("fits") << "short.jpg" << 400 << "short.jpg";
    QTest::newRow("long name") << "IMG_20240503_142509_very_long_name.JPEG" << 120 << ".JPEG";
    QTest::newRow("Japanese name") << "京都の秋の紅葉と清水寺の夕景その三.jpg" << 100 << ".jpg";
    QTest::newRow("no extension") << "1/250秒 F5.6 ISO200 35mm 2024/05/03 14:25:09" << 90 << "09";
    // At 4 pixels not even the extension fits, yet the result still ends with an ellipsis and the
    // extension.
    QTest::newRow("narrower than the extension") << "abcdefghijklmnop.jpeg" << 4 << "….jpeg";
}

void TestPhotoCaptions::fittedCaptionsKeepTheExtension()
{
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(QString, ends);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSizeF(10);
    const QFontMetrics metrics(font);
    // The caption is shortened to fit the given pixel width under these font metrics.
    const QString fitted = fittedCaption(text, metrics, pixels);
    QVERIFY2(fitted.endsWith(ends), qPrintable(fitted));
    // A text that already fits must come back untouched, and the other checks are skipped.
    if (metrics.horizontalAdvance(text) <= pixels) {
        QCOMPARE(fitted, text);
        return;
    }
    // A shortened caption holds exactly one ellipsis, U+2026.
    QCOMPARE(fitted.count(QChar(0x2026)), 1);
    // When even the ellipsis and extension overflow, the width check cannot hold, so the test
    // stops here.
    if (ends.startsWith(QChar(0x2026)))
        return;
    QVERIFY2(metrics.horizontalAdvance(fitted) <= pixels, qPrintable(fitted));
    // As much of the name as fits: one character more of it would not.
    const qsizetype cut = fitted.indexOf(QChar(0x2026));
    QVERIFY(text.startsWith(fitted.left(cut)));
    // Builds the caption with one more character of the original before the ellipsis; it must
    // overflow, or be longer than the text itself, which means nothing was left out.
    const QString longer = text.left(cut + 1) + fitted.mid(cut);
    QVERIFY2(metrics.horizontalAdvance(longer) > pixels || longer.size() > text.size(),
             qPrintable(longer));
}

void TestPhotoCaptions::layoutCaptionsFromExif()
{
    Composer composer;
    startComposer(composer);
    composer.chooseCaptionItem(captionExposure);
    QVERIFY(layAll(composer, fixtures()));
    // The two files without EXIF get an empty caption, not "(none)": a caption exists with empty
    // text.
    QCOMPARE(captionTexts(composer.sheet()),
             QStringList({"1/250秒 F5.6 ISO200 35mm", "2.5秒 F8 ISO100 4.2mm",
                          "1/8000秒 F1.4 ISO6400 50mm", "1/30秒", "", ""}));
}

void TestPhotoCaptions::orderTakenLaysOldestFirst()
{
    Composer composer;
    startComposer(composer);
    // Dates taken run pana 2021, nikon 2022, sony 2023, canon 2024, so the oldest-first order
    // reverses the file list.
    composer.setOrderTaken(true);
    composer.chooseCaptionItem(1);
    const QStringList files{photo(QStringLiteral("canon.jpg")), photo(QStringLiteral("sony.heic")),
                            photo(QStringLiteral("nikon.tiff")), photo(QStringLiteral("pana.png"))};
    QVERIFY(layAll(composer, files));
    QCOMPARE(captionTexts(composer.sheet()),
             QStringList({"pana.png", "nikon.tiff", "sony.heic", "canon.jpg"}));
    // The file list's order again once the item is off.
    composer.setOrderTaken(false);
    QVERIFY(layAll(composer, files));
    // The second lay adds ids 5 to 8 after the first four, so only those are compared.
    QCOMPARE(captionTexts(composer.sheet()).mid(4),
             QStringList({"canon.jpg", "sony.heic", "nikon.tiff", "pana.png"}));
}

void TestPhotoCaptions::recaptionKeepsPlacesAndEditedTexts()
{
    Composer composer;
    startComposer(composer);
    composer.chooseCaptionItem(1);
    // The first three fixtures get file-name captions; pana.png is then laid with item 0, which
    // gives it no caption.
    QVERIFY(layAll(composer, fixtures().mid(0, 3)));
    composer.chooseCaptionItem(0);
    QVERIFY(layAll(composer, fixtures().mid(3, 1)));
    SheetModel& sheet = composer.sheet();
    // Caption 1 is moved and caption 2 is edited, so re-captioning must keep a moved place and,
    // unless told otherwise, an edited text.
    QVERIFY(sheet.moveCaption(1, {1234, 5678}));
    QVERIFY(sheet.setCaptionText(2, QStringLiteral("母の誕生日")));
    QVERIFY(sheet.hasEditedCaptions());
    const QPointF second = sheet.caption(2)->place;
    const QPointF third = sheet.caption(3)->place;

    composer.chooseCaptionItem(captionCamera);
    QSignalSpy done(&composer, &Composer::recaptioned);
    QVERIFY(composer.recaption(false));
    // A second call while the first is still running is refused.
    QVERIFY(!composer.recaption(false)); // one at a time
    QVERIFY(done.wait(20000));
    QCOMPARE(captionTexts(sheet),
             QStringList({"Canon EOS 5D Mark IV", "母の誕生日", "NIKON D750", "Panasonic DC-GH5"}));
    // Places stay; a picture laid without a caption gets one at the settings' offset.
    QCOMPARE(sheet.caption(1)->place, QPointF(1234, 5678));
    QCOMPARE(sheet.caption(2)->place, second);
    QCOMPARE(sheet.caption(3)->place, third);
    // The picture that had no caption now gets one, placed at its slot's top left plus the
    // settings' offset.
    QCOMPARE(sheet.caption(4)->place, sheet.slot(4)->place.topLeft() + QPointF(0, -280));
    QCOMPARE(sheet.caption(1)->kind, int(captionCamera));
    QVERIFY(sheet.caption(2)->edited);
    QCOMPARE(composer.history().stack().undoText(), QStringLiteral("見出しを付け直す"));

    // Agreed: the edited caption is made again as well.
    QVERIFY(composer.recaption(true));
    QVERIFY(done.wait(20000));
    QCOMPARE(sheet.caption(2)->text, QStringLiteral("SONY ILCE-7M3"));
    QVERIFY(!sheet.hasEditedCaptions());

    // Each re-captioning is one step back.
    composer.undo();
    QCOMPARE(sheet.caption(2)->text, QStringLiteral("母の誕生日"));
    composer.undo();
    // Two undos bring back the captions from before both runs, including pana's missing caption,
    // while caption 1 keeps its moved place.
    QCOMPARE(captionTexts(sheet), QStringList({"canon.jpg", "母の誕生日", "nikon.tiff", "(none)"}));
    QCOMPARE(sheet.caption(1)->place, QPointF(1234, 5678));
}

void TestPhotoCaptions::fittedCaptionsAreOneStepAndDrawn()
{
    Composer composer;
    startComposer(composer);
    composer.chooseCaptionItem(2); // the full path: wider than the picture
    composer.setPictureSize(1200, 800);
    QVERIFY(layAll(composer, fixtures().mid(0, 1)));
    SheetModel& sheet = composer.sheet();
    const QString path = sheet.caption(1)->text;
    // Unfitted, the drawn writing is the caption text itself.
    QCOMPARE(sheet.captionWriting(1), path);
    const double wide = sheet.captionSize(1).width();
    // The full path is wider than its picture's slot, so fitting has something to shorten.
    QVERIFY(wide > sheet.slot(1)->place.width());

    // The change is wrapped in a named step, so one undo reverts it.
    composer.step(QStringLiteral("見出しを画像の幅に収める"),
                  [&composer] { composer.setCaptionsFitted(true); });
    QVERIFY(sheet.captionsFitted());
    QCOMPARE(sheet.caption(1)->text, path); // the text itself stays whole
    const QString fitted = sheet.captionWriting(1);
    QVERIFY2(fitted.contains(QChar(0x2026)) && fitted.endsWith(QStringLiteral(".jpg")),
             qPrintable(fitted));
    QVERIFY(sheet.captionSize(1).width() <= sheet.slot(1)->place.width());
    // Kept in the sheet file, and undone as one step.
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("fitted.kumi"));
    // The fitted flag is written to the sheet file and must read back set.
    QVERIFY(writeSheetFile(kept, sheet, composer.keptLayout()));
    const std::optional<KeptSheet> read = readSheetFile(kept);
    QVERIFY(read && read->captionsFitted);
    composer.undo();
    QVERIFY(!sheet.captionsFitted());
    // After undo the drawn writing is the whole path again.
    QCOMPARE(sheet.captionWriting(1), path);
}

// Runs the test class as its own executable with a Qt application.
QTEST_MAIN(TestPhotoCaptions)
#include "tst_photocaptions.moc"
