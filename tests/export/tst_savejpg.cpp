// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegtables.h"
#include "savejpg.h"
#include "testutils.h"
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kumi;

namespace {

// Converts through SavetoJPEG with both paths turned into bytes by QFile::encodeName, so a name
// such as "組写真.bmp" reaches it in the file system's own encoding; every test passes -1 as the last
// argument.
short convert(const QString& source, const QString& target, unsigned char quality)
{
    return SavetoJPEG(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                      quality, -1);
}

// True only for a regular file that is not a symbolic link and whose first two bytes are 0xFF
// 0xD8, the JPEG start-of-image marker; a link pointing at a JPEG counts as false, which the link
// and mode tests rely on.
bool isJpegFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile() && test::fileBytes(path).startsWith("\xFF\xD8");
}

// The kinds of BMP file the converter is given, made byte by byte.
struct HandMadeBmp
{
    int headerSize = 40; // 12: OS/2 1.x, 40: Windows 3.x, 64: OS/2 2.x, 108: Windows 95
    // Also written into the header as the bit count; the pixel bytes are one palette index per
    // pixel for 8, and blue, green, red (plus 0xFF for 32) otherwise.
    int bits = 24;
    int colours = 2;      // palette entries of an 8-bit file; 0 says 256
    bool topDown = false; // a negative height
    // Written only into headers of 40 bytes or more; bmpKinds sets 1, the BMP value for run-length
    // coding of 8-bit data.
    quint32 compression = 0;
    int cutBytes = 0;      // missing from the end
    bool badIndex = false; // a pixel beyond the palette
};

// Palette entry 0 and the upper rows use topColour; entry 1 and the lower rows use bottomColour.
const QColor topColour(220, 40, 30);
const QColor bottomColour(30, 60, 210);

// `width` x `height` pixels, the top half red and the bottom half blue.
QByteArray bmpBytes(const HandMadeBmp& kind, int width, int height)
{
    // Little-endian, low byte first: 2835 (0x0B13) is written as 0x13, 0x0B.
    const auto put16 = [](QByteArray& bytes, int value) {
        bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    // Takes qint64 so a negated height fits: -1201 is 0xFFFFFB4F, written as put16(0xFB4F) then
    // put16(0xFFFF).
    const auto put32 = [&put16](QByteArray& bytes, qint64 value) {
        put16(bytes, int(value & 0xFFFF));
        put16(bytes, int((value >> 16) & 0xFFFF));
    };
    const bool paletted = kind.bits == 8;
    // OS/2 1.x palette entries are three bytes (blue, green, red); the longer headers add a
    // fourth, zero byte.
    const int entrySize = kind.headerSize == 12 ? 3 : 4;
    // An OS/2 1.x header has no count of colours: its palette is always 256.
    const int entries =
        paletted ? (kind.colours == 0 || kind.headerSize == 12 ? 256 : kind.colours) : 0;
    // Each row is padded to a multiple of 4 bytes: 613 pixels at 24 bits are 1839 bytes, padded to
    // 1840; at 8 bits 613 becomes 616; at 32 bits 2452 needs no padding.
    const int rowBytes = (width * kind.bits / 8 + 3) & ~3;
    // 14 bytes of file header, then the info header, then the palette: a 40-byte header with 2
    // entries of 4 bytes puts the pixels at 62; a 12-byte header with 256 three-byte entries puts
    // them at 794.
    const int dataOffset = 14 + kind.headerSize + entries * entrySize;

    QByteArray bytes("BM");
    // The declared file size is computed before any bytes are cut, so a cut file is shorter than
    // its header says.
    put32(bytes, dataOffset + qint64(rowBytes) * height);
    put32(bytes, 0);
    put32(bytes, dataOffset);
    put32(bytes, kind.headerSize);
    // The 12-byte header holds width and height as 16-bit values and has no compression, image
    // size or colour-count fields.
    if (kind.headerSize == 12) {
        put16(bytes, width);
        put16(bytes, height);
        put16(bytes, 1);
        put16(bytes, kind.bits);
    } else {
        put32(bytes, width);
        // A negative height is how a BMP marks rows stored from the top down.
        put32(bytes, kind.topDown ? -height : height);
        put16(bytes, 1);
        put16(bytes, kind.bits);
        put32(bytes, kind.compression);
        put32(bytes, qint64(rowBytes) * height);
        put32(bytes, 2835);
        put32(bytes, 2835);
        put32(bytes, kind.colours);
        put32(bytes, 0);
        // Pads the 64- and 108-byte headers with zeros after the 40 bytes written above; for 40
        // nothing is added.
        bytes.append(QByteArray(kind.headerSize - 40, '\0'));
    }
    // Entries are stored blue, green, red; entries past 1 are black, so a 256-entry palette still
    // uses only indices 0 and 1.
    for (int k = 0; k < entries; ++k) {
        const QColor colour = k == 0 ? topColour : (k == 1 ? bottomColour : QColor(Qt::black));
        bytes.append(char(colour.blue())).append(char(colour.green())).append(char(colour.red()));
        if (entrySize == 4)
            bytes.append('\0');
    }
    for (int row = 0; row < height; ++row) {
        // Maps the file's row order to the picture's row: bottom-up with height 1201, file row 0
        // is picture row 1200 (blue), and rows 0 to 599 are red because 600 is height / 2.
        const int y = kind.topDown ? row : height - 1 - row;
        const bool top = y < height / 2;
        const QColor colour = top ? topColour : bottomColour;
        QByteArray line;
        for (int x = 0; x < width; ++x) {
            if (paletted) {
                // With badIndex the middle pixel of each row gets index `entries`, one past the
                // last palette entry, e.g. 2 for a 2-colour palette.
                line.append(char(kind.badIndex && x == width / 2 ? entries : (top ? 0 : 1)));
            } else {
                line.append(char(colour.blue())).append(char(colour.green()));
                line.append(char(colour.red()));
                if (kind.bits == 32)
                    line.append(char(0xFF));
            }
        }
        // Pads the row to rowBytes with zeros.
        line.append(QByteArray(rowBytes - line.size(), '\0'));
        bytes.append(line);
    }
    // Cuts from the end of the byte array, i.e. from the last row in file order.
    bytes.chop(kind.cutBytes);
    return bytes;
}

// Each of red, green and blue may differ by at most `tolerance`, inclusive; alpha is not compared.
bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Registers HandMadeBmp so QTest data columns can hold it.
Q_DECLARE_METATYPE(HandMadeBmp)

class TestSaveJpg : public QObject
{
    Q_OBJECT
private slots:
    void convertsABmpAtTheGivenQuality_data();
    void convertsABmpAtTheGivenQuality();
    void replacesAnEarlierFileWhole();
    void bmpKinds_data();
    void bmpKinds();
    void failsWithoutWritingAnything_data();
    void failsWithoutWritingAnything();
    void earlierTargetSurvivesAFailedConversion_data();
    void earlierTargetSurvivesAFailedConversion();
    void symbolicLinksAreNeverFollowed_data();
    void symbolicLinksAreNeverFollowed();
    void namesAsLongAsTheVolumeTakes_data();
    void namesAsLongAsTheVolumeTakes();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
};

// Each row gives the quality passed and the quality whose luminance table the JPEG must carry:
// above 100 is expected at 100, and 0 at 1.
void TestSaveJpg::convertsABmpAtTheGivenQuality_data()
{
    QTest::addColumn<QString>("bmpName");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("tableQuality");
    QTest::newRow("80, as the dialog offers") << "gazou5.bmp" << 80 << 80;
    QTest::newRow("30") << "gazou5.bmp" << 30 << 30;
    QTest::newRow("101 is saved at 100") << "gazou5.bmp" << 101 << 100;
    QTest::newRow("255 is saved at 100") << "gazou5.bmp" << 255 << 100;
    QTest::newRow("0 is saved at the lowest") << "gazou5.bmp" << 0 << 1;
    QTest::newRow("Japanese file name") << "組写真.bmp" << 90 << 90;
}

void TestSaveJpg::convertsABmpAtTheGivenQuality()
{
    QFETCH(QString, bmpName);
    QFETCH(int, quality);
    QFETCH(int, tableQuality);
    QTemporaryDir dir;
    const QString source =
        test::writePicture(dir.path(), bmpName, QSize(97, 61), QColor(200, 40, 30));
    const QByteArray before = test::fileBytes(source);
    // chopped(3) drops "bmp" and keeps the dot, so "gazou5.bmp" becomes "gazou5.jpg".
    const QString target = dir.filePath(bmpName.chopped(3) + QStringLiteral("jpg"));

    // The int quality is cast to one byte; every row's value lies in 0 to 255, so none is wrapped.
    QCOMPARE(convert(source, target, static_cast<unsigned char>(quality)), SaveJpgOk);

    // The source must be byte for byte what it was before the conversion.
    QCOMPARE(test::fileBytes(source), before);
    const QByteArray jpeg = test::fileBytes(target);
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    // The quantisation table in the output must match what the expected quality produces, which
    // proves the clamping of 101, 255 and 0.
    QCOMPARE(test::luminanceTable(jpeg), test::expectedLuminanceTable(tableQuality));
    const QImage original(source);
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(decoded.size(), original.size());
    // Pixel checks are skipped for the row saved at the lowest quality; that row checks only the
    // table and the size.
    if (tableQuality >= 30) {
        // The white mark in the top left corner and the red of the gradient survive.
        const QColor mark = decoded.pixelColor(3, 3);
        QVERIFY2(mark.red() > 235 && mark.green() > 235 && mark.blue() > 235,
                 qPrintable(mark.name()));
        const QColor inside = decoded.pixelColor(40, 40);
        const QColor expected = original.pixelColor(40, 40);
        // Each channel must stay within 23 of the original's.
        QVERIFY2(qAbs(inside.red() - expected.red()) < 24 &&
                     qAbs(inside.green() - expected.green()) < 24 &&
                     qAbs(inside.blue() - expected.blue()) < 24,
                 qPrintable(inside.name() + QLatin1Char(' ') + expected.name()));
    }
}

void TestSaveJpg::replacesAnEarlierFileWhole()
{
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // 100000 bytes is far more than a 40 x 30 JPEG, so a smaller file afterwards shows the earlier
    // content did not survive as a tail.
    earlier.write(QByteArray(100000, 'x'));
    earlier.close();

    QCOMPARE(convert(source, target, 80), SaveJpgOk);
    const QImage decoded(target, "JPEG");
    QCOMPARE(decoded.size(), QSize(40, 30));
    QVERIFY(QFileInfo(target).size() < 100000);
    // Only a.bmp and a.jpg remain: no second or temporary file is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestSaveJpg::bmpKinds_data()
{
    // The result is kept as int because the column type must match QFETCH(int) in bmpKinds.
    QTest::addColumn<HandMadeBmp>("kind");
    QTest::addColumn<int>("result");
    // Sets only header size and bits; everything else keeps the defaults: 2 colours, bottom-up
    // rows, no compression, no bytes cut, every index valid.
    const auto kind = [](int headerSize, int bits) {
        HandMadeBmp made;
        made.headerSize = headerSize;
        made.bits = bits;
        return made;
    };
    QTest::newRow("24 bits") << kind(40, 24) << int(SaveJpgOk);
    QTest::newRow("32 bits") << kind(40, 32) << int(SaveJpgOk);
    QTest::newRow("8 bits, 2 colours") << kind(40, 8) << int(SaveJpgOk);
    HandMadeBmp full = kind(40, 8);
    // The header says 0 colours, and bmpBytes writes a full 256-entry palette.
    full.colours = 0;
    QTest::newRow("8 bits, a palette of 256") << full << int(SaveJpgOk);
    QTest::newRow("OS/2 1.x header, 8 bits") << kind(12, 8) << int(SaveJpgOk);
    QTest::newRow("OS/2 1.x header, 24 bits") << kind(12, 24) << int(SaveJpgOk);
    QTest::newRow("OS/2 2.x header") << kind(64, 24) << int(SaveJpgOk);

    // Every row from here on is expected to be refused as unreadable.
    QTest::newRow("Windows 95 header") << kind(108, 24) << int(SaveJpgUnreadableSource);
    QTest::newRow("16 bits") << kind(40, 16) << int(SaveJpgUnreadableSource);
    QTest::newRow("4 bits") << kind(40, 4) << int(SaveJpgUnreadableSource);
    HandMadeBmp topDown = kind(40, 24);
    topDown.topDown = true;
    QTest::newRow("rows from the top down") << topDown << int(SaveJpgUnreadableSource);
    HandMadeBmp rle = kind(40, 8);
    rle.compression = 1;
    QTest::newRow("run-length compressed") << rle << int(SaveJpgUnreadableSource);
    HandMadeBmp cut = kind(40, 24);
    cut.cutBytes = 1;
    QTest::newRow("last byte missing") << cut << int(SaveJpgUnreadableSource);
    HandMadeBmp tooMany = kind(40, 8);
    // The header declares 257 and bmpBytes writes all 257 entries, moving the pixel data to match.
    tooMany.colours = 257;
    QTest::newRow("palette of 257") << tooMany << int(SaveJpgUnreadableSource);
    HandMadeBmp badIndex = kind(40, 8);
    badIndex.badIndex = true;
    QTest::newRow("pixel beyond the palette") << badIndex << int(SaveJpgUnreadableSource);
}

void TestSaveJpg::bmpKinds()
{
    QFETCH(HandMadeBmp, kind);
    QFETCH(int, result);
    // Taller than one band of rows read at a time, the bottom rows coming first in the file.
    const QSize size(613, 1201);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.bmp"));
    QVERIFY(test::writeFileBytes(source, bmpBytes(kind, size.width(), size.height())));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));

    // convert returns short; widening to int matches the column.
    QCOMPARE(int(convert(source, target, 90)), result);

    if (result != SaveJpgOk) {
        // A refused source must leave no target or partial file beside a.bmp.
        QCOMPARE(test::folderEntries(dir.path()), QStringList{QStringLiteral("a.bmp")});
        return;
    }
    const QImage decoded(target, "JPEG");
    QCOMPARE(decoded.size(), size);
    // Samples rows 0, 591 and 1200 and columns 0, 306 and 612; row 591 lies 9 rows above the
    // colour edge at 600 and so must still be red.
    for (int y : {0, size.height() / 2 - 9, size.height() - 1}) {
        for (int x : {0, size.width() / 2, size.width() - 1}) {
            const QColor expected = y < size.height() / 2 ? topColour : bottomColour;
            QVERIFY2(near(decoded.pixelColor(x, y), expected, 12),
                     qPrintable(QStringLiteral("%1,%2: %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(decoded.pixelColor(x, y).name())));
        }
    }
}

// Five ways to fail: a missing source, a file that starts with "BM" but is no BMP, a target in a
// missing folder, a target that is an existing folder, and no target name.
void TestSaveJpg::failsWithoutWritingAnything_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("targetName");
    QTest::newRow("missing source") << "missing.bmp"
                                    << "out.jpg";
    QTest::newRow("source is no picture") << "notes.bmp"
                                          << "out.jpg";
    QTest::newRow("target folder missing") << "good.bmp"
                                           << "no/such/out.jpg";
    QTest::newRow("target is a folder") << "good.bmp"
                                        << "folder.jpg";
    QTest::newRow("no target name") << "good.bmp"
                                    << "";
}

void TestSaveJpg::failsWithoutWritingAnything()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, targetName);
    QTemporaryDir dir;
    // good.bmp is the valid source for the rows whose fault is in the target.
    test::writePicture(dir.path(), QStringLiteral("good.bmp"), QSize(20, 20));
    QFile notes(dir.filePath(QStringLiteral("notes.bmp")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("BM not really a picture");
    notes.close();
    // The folder named folder.jpg is the target of the row where the target is a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    // Recorded after setup, covering files and folders alike, so any file the failed conversion
    // leaves behind shows up.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // An empty name becomes a null QString, so convert receives an empty path.
    const QString target = targetName.isEmpty() ? QString() : dir.filePath(targetName);
    // Any result other than SaveJpgOk passes; the point is what is left on disk.
    QVERIFY(convert(dir.filePath(sourceName), target, 80) != SaveJpgOk);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The folder standing at the target's name must still be a folder.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.jpg"))).isDir());
}

void TestSaveJpg::earlierTargetSurvivesAFailedConversion_data()
{
    QTest::addColumn<bool>("fullVolume"); // false: the source is no picture
    QTest::newRow("source is no picture") << false;
    QTest::newRow("no room left for the new file") << true;
}

void TestSaveJpg::earlierTargetSurvivesAFailedConversion()
{
    QFETCH(bool, fullVolume);
    QTemporaryDir sources;
    // With a full volume the source is a valid picture, so only lack of room can make the
    // conversion fail; otherwise the source is a file that is not a picture.
    const QString source =
        fullVolume ? test::writePicture(sources.path(), QStringLiteral("a.bmp"), QSize(200, 150))
                   : sources.filePath(QStringLiteral("a.bmp"));
    if (!fullVolume)
        QVERIFY(test::writeFileBytes(source, "BM but not a picture"));
    std::unique_ptr<test::MountedVolume> volume;
    QTemporaryDir plain;
    QString folder = plain.path();
    if (fullVolume) {
        // A 256 KiB tmpfs; when it cannot be mounted the test is skipped with the reason the
        // volume gives.
        volume = test::MountedVolume::smallTmpfs(256 * 1024);
        if (!volume->mounted())
            QSKIP(qPrintable(volume->skipReason()));
        folder = volume->path();
    }
    const QString target = QDir(folder).filePath(QStringLiteral("a.jpg"));
    // The earlier target is written while there is still room, and its bytes are kept to compare
    // after the failure.
    const QByteArray earlier = test::fileBytes(
        test::writePicture(folder, QStringLiteral("a.jpg"), QSize(64, 48), QColor(10, 200, 10)));
    QVERIFY(!earlier.isEmpty());
    // Filling comes after the earlier file exists, so the earlier file is present and the new one
    // has no room.
    if (fullVolume)
        test::fillVolume(folder);
    const QStringList before = test::folderEntries(folder);

    QVERIFY(convert(source, target, 80) != SaveJpgOk);

    // The earlier file must be intact and no new entry left, so the conversion may not remove or
    // truncate the target before it knows it can write.
    QCOMPARE(test::fileBytes(target), earlier);
    QCOMPARE(test::folderEntries(folder), before);
}

void TestSaveJpg::symbolicLinksAreNeverFollowed_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<bool>("victimExists");
    // Links are planted at the target's name and at two other names next to it, each either
    // pointing at a real file in another folder or at a name that does not exist.
    QTest::newRow("link at the target's name") << "a.jpg" << true;
    QTest::newRow("link to nothing at the target's name") << "a.jpg" << false;
    QTest::newRow("link at the target's name with a suffix") << "a.jpg.savejpg-part" << true;
    QTest::newRow("link to nothing with a suffix") << "a.jpg.savejpg-part" << false;
    QTest::newRow("link at a hidden partner name") << ".a.jpg" << true;
}

void TestSaveJpg::symbolicLinksAreNeverFollowed()
{
    QFETCH(QString, linkName);
    QFETCH(bool, victimExists);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    const QByteArray victimBytes("a file of someone else's");
    if (victimExists)
        QVERIFY(test::writeFileBytes(victim, victimBytes));
    const QString link = dir.filePath(linkName);
    // QFile::link makes `link` point at `victim` even when `victim` was not created, giving a
    // dangling link.
    QVERIFY(QFile::link(victim, link));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));

    QCOMPARE(convert(source, target, 80), SaveJpgOk);

    // The target is a new file in the folder; whatever a link pointed to is as it was.
    QVERIFY(isJpegFile(target));
    // The other folder holds exactly what the test put there: nothing was created through a
    // dangling link.
    QCOMPARE(test::folderEntries(elsewhere.path()),
             victimExists ? QStringList{"victim"} : QStringList{});
    if (victimExists)
        QCOMPARE(test::fileBytes(victim), victimBytes);
    QStringList expected{"a.bmp", "a.jpg"};
    // A link at the target's own name must be replaced by the new file, which isJpegFile already
    // proves is not a link; a link at any other name must still exist, point at `victim`, and
    // appear in the listing.
    if (link != target) {
        QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
        expected.append(linkName);
        // Re-sorted after appending: ".a.jpg" sorts before "a.bmp" and "a.jpg.savejpg-part" after
        // "a.jpg".
        expected.sort();
    }
    QCOMPARE(test::folderEntries(dir.path()), expected);
}

void TestSaveJpg::namesAsLongAsTheVolumeTakes_data()
{
    QTest::addColumn<QString>("stem"); // the name without ".jpg"
    // Stem plus ".jpg": 235 + 4 = 239, 247 + 4 = 251, 251 + 4 = 255; each U+5199 takes 3 bytes in
    // UTF-8, so 84 of them give 256 and 83 give 253.
    QTest::newRow("239 bytes") << QString(235, u'a');
    QTest::newRow("251 bytes") << QString(247, u'b');
    QTest::newRow("255 bytes, the longest") << QString(251, u'c');
    QTest::newRow("84 kanji, 256 bytes with the extension") << QString(84, QChar(0x5199));
    QTest::newRow("83 kanji, 253 bytes with the extension") << QString(83, QChar(0x5199));
}

void TestSaveJpg::namesAsLongAsTheVolumeTakes()
{
    QFETCH(QString, stem);
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(stem + QStringLiteral(".jpg"));
    // Measured with encodeName, the same encoding convert uses; a name whose bytes exceed 255 must
    // fail.
    const bool fits = QFile::encodeName(stem + QStringLiteral(".jpg")).size() <= 255;

    const short result = convert(source, target, 80);

    QCOMPARE(result == SaveJpgOk, fits);
    QCOMPARE(isJpegFile(target), fits);
    // A name too long leaves only a.bmp, with no partial file under a shortened name.
    QCOMPARE(test::folderEntries(dir.path()).size(), fits ? 2 : 1);
}

void TestSaveJpg::replacedFileKeepsItsMode_data()
{
    // Modes are octal; -1 means the target does not exist beforehand.
    QTest::addColumn<int>("mode"); // -1: no earlier file
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("everyone may read") << 0644;
    QTest::newRow("no earlier file") << -1;
}

void TestSaveJpg::replacedFileKeepsItsMode()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    if (mode >= 0) {
        QVERIFY(test::writeFileBytes(target, "earlier"));
        // chmod is not filtered by the umask, so the earlier file has exactly `mode`.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    }
    // A new file gets what the umask leaves of 0666, as any program's new file.
    const mode_t mask = ::umask(022);
    ::umask(mask);

    QCOMPARE(convert(source, target, 80), SaveJpgOk);

    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // Compares permission bits only: a replaced file keeps its earlier mode; a new one gets 0666
    // without the mask, e.g. 0644 with a mask of 022.
    QCOMPARE(int(info.st_mode & 07777), mode >= 0 ? mode : int(0666 & ~mask));
    QVERIFY(isJpegFile(target));
}

int runSaveJpgTests(int argc, char** argv)
{
    TestSaveJpg tests;
    // Returns qExec's result, which is nonzero when any test fails.
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_savejpg.moc"
