// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilejpeg.h"
#include "picture/jpegdecoder.h"
#include "picture/jpegmarkers.h"
#include "picture/picture.h"
#include "testfiles.h"
#include "toolkit/units.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace kumi;
using namespace kumi::test;

namespace {

// Sums the absolute red, green and blue differences and ignores alpha, so it runs from 0 to 765.
// For example, white against (200, 40, 40) gives 55 + 215 + 215 = 485.
int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// A run-length BMP of 4 x 2 pixels (colour 0 green, colour 1 red) whose stream draws red at
// x 0, skips two pixels, draws red at x 3 and then ends, skipping the whole second row.
QByteArray runLengthBmp(quint32 compression)
{
    // Compression 1 takes the stream for 8 bits a pixel and any other value takes the one for 4
    // bits. This matches the bit depth the header writes below.
    QByteArray bits = compression == 1 ? QByteArray::fromHex("0101"
                                                             "00020200"
                                                             "0101"
                                                             "0001")
                                       : QByteArray::fromHex("0110"
                                                             "00020200"
                                                             "0110"
                                                             "0001");
    QByteArray bmp;
    // Appends the value little-endian in `bytes` bytes, lowest byte first. For example, put(40, 4)
    // appends 28 00 00 00.
    const auto put = [&](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char(value >> (8 * i) & 0xFF));
    };
    // Pixel data begins after the 14-byte file header, the 40-byte info header and two 4-byte
    // palette entries, which is 62 bytes.
    const quint32 offBits = 14 + 40 + 8;
    bmp.append("BM");
    // The file size field counts the 62 header bytes plus the stream.
    put(offBits + bits.size(), 4);
    // Two reserved 16-bit fields, both zero, written as one 32-bit zero.
    put(0, 4);
    put(offBits, 4);
    // Size of the info header, which readers use to tell its layout.
    put(40, 4);
    put(4, 4);                        // width
    put(2, 4);                        // height, bottom-up
    put(1, 2);                        // planes
    put(compression == 1 ? 8 : 4, 2); // bits per pixel
    put(compression, 4);
    // Size of the compressed stream, which run-length BMPs must state.
    put(bits.size(), 4);
    // Horizontal and vertical resolution are left at zero.
    put(0, 4);
    put(0, 4);
    put(2, 4); // colours used
    // Zero important colours means all used colours count.
    put(0, 4);
    // Palette entries are stored blue, green, red, reserved, which the little-endian write of
    // 0x0000C000 yields. That gives qRgb(0, 192, 0), the green the test expects.
    put(0x0000C000, 4); // green
    put(0x00FF0000, 4); // red
    return bmp + bits;
}

// A photo-like picture: a gradient with round shapes of many colours and sharp edges.
QImage photoLike(QSize size)
{
    // Draws over the gradient so that the JPEG comparisons see both smooth areas and hard edges.
    QImage image = gradient(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        // Hue steps by 37 degrees and value cycles through 60 to 249. For example, i = 1 gives hue
        // 37 and value 113.
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 60 + (i * 53) % 190));
        painter.setPen(Qt::NoPen);
        // Multiplying by 131 and 71 modulo the size spreads the 40 ellipses over the picture, each
        // a seventh as wide and a fifth as high as it.
        const int x = (i * 131) % size.width();
        const int y = (i * 71) % size.height();
        painter.drawEllipse(QRect(x, y, size.width() / 7, size.height() / 5));
    }
    return image;
}

// The JPEG with the value of its EXIF orientation tag set to `orientation`.
QByteArray withOrientation(QByteArray jpeg, int orientation)
{
    // The TIFF byte order follows the "Exif\0\0" header: "II" is little-endian and anything else
    // is taken as big-endian. The tag 0x0112 is searched in that order's bytes, from the header
    // onward.
    const qsizetype exif = jpeg.indexOf(QByteArrayView("Exif\0\0", 6));
    const bool little = jpeg.mid(exif + 6, 2) == "II";
    const QByteArray tag = little ? QByteArray::fromHex("1201") : QByteArray::fromHex("0112");
    const qsizetype entry = jpeg.indexOf(tag, exif);
    // Without an Exif header or an orientation entry the result is an empty array, which the
    // test's non-empty check then rejects.
    if (exif < 0 || entry < 0)
        return {};
    // An IFD entry holds 2 bytes of tag, 2 of type and 4 of count, then the value at offset 8. A
    // SHORT sits in its first two bytes, so the orientation goes to byte 8 when little-endian and
    // byte 9 when big-endian.
    jpeg[entry + 8] = char(little ? orientation : 0);
    jpeg[entry + 9] = char(little ? 0 : orientation);
    return jpeg;
}

// The picture as Qt's own JPEG reader decodes it at `target` (upright, smoothly scaled),
// which the picture loader did before it decoded JPEG itself.
std::optional<QImage> qtDecoded(const QByteArray& bytes, QSize target)
{
    // The bytes are read through a buffer so that the same data given to the loader reaches Qt's
    // reader unchanged.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Auto-transform applies the EXIF orientation, so the image comes back upright.
    reader.setAutoTransform(true);
    if (!target.isEmpty()) {
        // For orientations that turn by 90 degrees, the reader scales before it rotates, so it is
        // asked for the transposed size. For example, a 25 x 35 target on an orientation 6 file
        // asks for 35 x 25, which turns into 25 x 35.
        const bool turned =
            reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // When the reader did not honour the scaled size, a smooth scale brings the image to exactly
    // the target, ignoring proportions as the loader does.
    if (!target.isEmpty() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The mean and the largest difference of any colour channel between two pictures.
std::pair<double, int> difference(const QImage& a, const QImage& b)
{
    // Both sides are converted to RGB32 so the scanlines can be read as QRgb. Callers compare
    // sizes first, because the loops walk `a`'s size over `b` too.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 total = 0;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (const int d : {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]),
                                qBlue(p[col]) - qBlue(q[col])}) {
                total += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    // The mean is taken over three channels a pixel. For example, a 2 x 1 pair differing by 6 in
    // one channel gives 6 / 6 = 1.0 with largest 6.
    return {double(total) / (3.0 * x.width() * x.height()), largest};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows that the slot of
// the same name reads with QFETCH.
class TestPicture : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheRasterKinds_data();
    void loadsTheRasterKinds();
    void loadsMetafilesThroughOurPlayer();
    void decodesStraightToTheTargetSize();
    void photosComeUpright();
    void loadsTodaysFormatsUpright_data();
    void loadsTodaysFormatsUpright();
    void refusesDamagedFilesOfTodaysFormats_data();
    void refusesDamagedFilesOfTodaysFormats();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
    void sweepsTheSharedCorpus();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void decodeTargetsAreBudgeted_data();
    void decodeTargetsAreBudgeted();
    void screenPicturesComeAtDevicePixels_data();
    void screenPicturesComeAtDevicePixels();
    void jpegDecompressionBombsAreRefused_data();
    void jpegDecompressionBombsAreRefused();
    void runLengthGapsAreBackground_data();
    void runLengthGapsAreBackground();
    void hugeOwnSizesConvertWithoutOverflow();
    void decodesJpegAsQtsReaderDid_data();
    void decodesJpegAsQtsReaderDid();
    void sweepsTheSharedJpegsAsQtsReaderDid();

private:
    // Scratch directory shared by all slots. Files written here persist between slots until the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

// A name without a slash is painted by the test into the scratch directory at the given size. A
// name with one is taken from the test data.
void TestPicture::loadsTheRasterKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Painted by the test, except GIF, which Qt cannot write.
    QTest::newRow("JPEG") << "photo.jpg" << QSize(120, 80);
    QTest::newRow("JPEG, upper-case extension") << "CAMERA.JPG" << QSize(120, 80);
    QTest::newRow("BMP") << "scan.bmp" << QSize(120, 80);
    QTest::newRow("ICO") << "icon.ico" << QSize(48, 32);
    QTest::newRow("GIF") << "pictures/triangle.gif" << QSize(256, 128);
}

void TestPicture::loadsMetafilesThroughOurPlayer()
{
    // Windows metafiles are not raster pictures, so they go through the program's own player
    // rather than an image reader.
    const QString path = test::testData(QStringLiteral("wmf/poi--santa.wmf"));
    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QVERIFY(!header->himetric.isEmpty());
    // Own size in pixels follows from the size in hundredths of a millimetre at 96 dpi.
    QVERIFY(std::abs(header->pixels.width() - header->himetric.width() * 96.0 / 2540) <= 1);
    const auto own = loadPicture(path);
    QVERIFY(own);
    QCOMPARE(own->size(), header->pixels);
    // The loaded size must equal the requested slot, whatever the metafile's own proportions.
    const auto slot = loadPicture(path, QSize(160, 120));
    QVERIFY(slot);
    QCOMPARE(slot->size(), QSize(160, 120));
    // Clip art: something is drawn on the white ground.
    int coloured = 0;
    // Samples every fourth pixel, 40 x 30 = 1200 points. More than 50 must be clearly coloured,
    // that is, farther than 60 from white.
    for (int y = 0; y < slot->height(); y += 4)
        for (int x = 0; x < slot->width(); x += 4)
            coloured += colourDistance(slot->pixel(x, y), qRgb(255, 255, 255)) > 60;
    QVERIFY(coloured > 50);
}

void TestPicture::loadsTheRasterKinds()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // The data rows use a slash only for files from the test data, so its absence marks a painted
    // picture.
    const bool painted = !name.contains(QLatin1Char('/'));
    const QString path = painted ? test::writePicture(m_dir.path(), name, size, QColor(200, 40, 40))
                                 : test::testData(name);

    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QCOMPARE(header->pixels, size);
    // Raster pictures have no physical size of their own, so their himetric size derives from
    // pixels at 96 dpi.
    QCOMPARE(header->himetric, himetricFromPixels(size));

    const auto image = loadPicture(path);
    QVERIFY(image);
    QCOMPARE(image->size(), size);
    // Halving is exact for these sizes; for example, 120 x 80 gives 60 x 40.
    const auto slot = loadPicture(path, size / 2);
    QVERIFY(slot);
    QCOMPARE(slot->size(), size / 2);
    if (painted) {
        // The white mark in the top left corner, the red beside it.
        QVERIFY(colourDistance(image->pixel(1, 1), qRgb(255, 255, 255)) < 40);
        // The centre is red in painted pictures; a red channel above 60 shows it survived JPEG
        // loss.
        QVERIFY(qRed(image->pixel(size.width() / 2, size.height() / 2)) > 60);
    }
}

void TestPicture::decodesStraightToTheTargetSize()
{
    const QString path =
        test::writePicture(m_dir.path(), QStringLiteral("big.jpg"), QSize(1600, 1200));
    // A fifth of the own size in each direction.
    const auto small = loadPicture(path, QSize(320, 240));
    QVERIFY(small);
    QCOMPARE(small->size(), QSize(320, 240));
    // Not keeping the proportions is the caller's choice.
    const auto squeezed = loadPicture(path, QSize(100, 300));
    QVERIFY(squeezed);
    QCOMPARE(squeezed->size(), QSize(100, 300));
    // The white corner mark must still be near white after scaling down by five.
    QVERIFY(colourDistance(small->pixel(5, 5), qRgb(255, 255, 255)) < 40);
}

void TestPicture::photosComeUpright()
{
    const QString upright = test::testData(QStringLiteral("pictures/orientation_1.jpg"));
    const QString turned = test::testData(QStringLiteral("pictures/orientation_6.jpg"));
    // The header already reports the upright size, so an orientation 6 file reports the same 50 x
    // 70 as the upright one.
    QCOMPARE(readPictureHeader(turned)->pixels, QSize(50, 70));
    QCOMPARE(readPictureHeader(upright)->pixels, QSize(50, 70));

    const auto expected = loadPicture(upright);
    const auto actual = loadPicture(turned);
    QVERIFY(expected && actual);
    QCOMPARE(actual->size(), QSize(50, 70));
    // The four corners and the centre would differ strongly if the turned photo were left turned
    // or mirrored.
    for (const QPoint p :
         {QPoint(5, 5), QPoint(44, 5), QPoint(5, 64), QPoint(44, 64), QPoint(25, 35)})
        QVERIFY2(colourDistance(expected->pixel(p), actual->pixel(p)) < 60,
                 qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));

    const auto scaled = loadPicture(turned, QSize(25, 35));
    QVERIFY(scaled);
    QCOMPARE(scaled->size(), QSize(25, 35));
    // At half size, pixel (2, 2) covers the area around (4, 4) of the full picture.
    QVERIFY(colourDistance(scaled->pixel(2, 2), expected->pixel(4, 4)) < 80);
}

void TestPicture::loadsTodaysFormatsUpright_data()
{
    QTest::addColumn<QString>("name");
    // Made from one photo (tests/data/pictures/SOURCES.md); each shows it upright, 120 x 80.
    QTest::newRow("PNG") << "pictures/photo.png";
    QTest::newRow("WebP") << "pictures/photo.webp";
    QTest::newRow("TIFF stored turned, orientation 6") << "pictures/photo_orientation6.tiff";
    QTest::newRow("HEIC with a thumbnail") << "pictures/photo.heic";
    QTest::newRow("HEIC stored turned, irot") << "pictures/photo_irot.heic";
}

void TestPicture::loadsTodaysFormatsUpright()
{
    QFETCH(QString, name);
    const QString path = test::testData(name);
    const QImage reference(test::testData(QStringLiteral("pictures/photo.png")));
    QCOMPARE(reference.size(), QSize(120, 80));
    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QCOMPARE(header->pixels, QSize(120, 80));
    QCOMPARE(header->himetric, himetricFromPixels(QSize(120, 80)));
    // At its own size and at a slot's size (smaller than the HEIC's thumbnail, then larger).
    for (const QSize target : {QSize(), QSize(48, 32), QSize(90, 60)}) {
        const auto image = loadPicture(path, target);
        QVERIFY(image);
        const QSize expected = target.isValid() ? target : QSize(120, 80);
        QCOMPARE(image->size(), expected);
        const QImage upright =
            reference.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Lossy formats differ a little everywhere; a turned or mirrored picture differs
        // a lot.
        qint64 distance = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                distance += colourDistance(image->pixel(x, y), upright.pixel(x, y));
        // This is the mean of per-pixel sums over three channels, so 40 out of a possible 765
        // allows lossy noise but not a turned picture.
        const double mean = double(distance) / (expected.width() * expected.height());
        QVERIFY2(mean < 40, qPrintable(QStringLiteral("mean distance %1 at %2 x %3")
                                           .arg(mean)
                                           .arg(expected.width())
                                           .arg(expected.height())));
    }
}

void TestPicture::refusesDamagedFilesOfTodaysFormats_data()
{
    QTest::addColumn<QString>("name");
    // The first half of each file of the test above.
    QTest::newRow("PNG cut short") << "pictures/cut_photo.png";
    QTest::newRow("WebP cut short") << "pictures/cut_photo.webp";
    QTest::newRow("TIFF cut short") << "pictures/cut_photo_orientation6.tiff";
    QTest::newRow("HEIC cut short") << "pictures/cut_photo.heic";
}

void TestPicture::refusesDamagedFilesOfTodaysFormats()
{
    QFETCH(QString, name);
    const QString path = test::testData(name);
    // The damaged files are large, so a refusal comes from the truncation and not from an empty or
    // tiny file.
    QVERIFY(QFileInfo(path).size() > 1000);
    QVERIFY(!loadPicture(path));
    QVERIFY(!loadPicture(path, QSize(48, 32)));
}

void TestPicture::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    // Qt writes a valid BMP and PPM in memory, which the rows then cut or pass under a misleading
    // extension.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    QByteArray ppm;
    {
        QBuffer buffer(&ppm);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PPM");
    }
    QTest::newRow("empty file") << "empty.jpg" << QByteArray();
    // Half the BMP keeps its headers but loses pixel rows.
    QTest::newRow("BMP cut short") << "cut.bmp" << bmp.left(bmp.size() / 2);
    // Thirty bytes end inside the 54 bytes of file and info header.
    QTest::newRow("BMP cut in its header") << "header.bmp" << bmp.left(30);
    // The .jpg name does not make a PPM acceptable, since the content is not one of the offered
    // kinds.
    QTest::newRow("PPM is none of the kinds offered") << "ppm.jpg" << ppm;
    QTest::newRow("text") << "notes.gif" << QByteArray("just some words\n");
    // Begins as a JPEG file, but no marker follows its start.
    QTest::newRow("JPEG start without a marker")
        << "start.jpg" << QByteArray::fromHex("ffd8bfe100624578696600004d4d002a00000008");
}

void TestPicture::refusesWhatIsNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // Each row writes its bytes under its own name, so the extension and the content can disagree.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(!loadPicture(path));
    QVERIFY(!loadPicture(path, QSize(20, 20)));
    QVERIFY(!readPictureHeader(path));
    // A path that does not exist is refused as well.
    QVERIFY(!loadPicture(m_dir.filePath(QStringLiteral("missing.jpg"))));
}

void TestPicture::sweepsTheSharedCorpus()
{
    const QString root = test::sharedImagesDir();
    if (root.isEmpty())
        QSKIP("the shared picture corpus is not on this machine");
    QFile catalogue(QDir(root).filePath(QStringLiteral("CATALOGUE.tsv")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    // The first line is the catalogue's header and is skipped by starting at index 1.
    const QList<QByteArray> lines = catalogue.readAll().split('\n');
    int checked = 0;
    QStringList wrong;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].split('\t');
        // Rows with fewer than six tab-separated columns are skipped, such as the empty piece
        // after a final newline.
        if (columns.size() < 6)
            continue;
        const QString file = QString::fromUtf8(columns[0]);
        const QString expected = QString::fromUtf8(columns[5]);
        if (expected.startsWith(QLatin1String("n/a")))
            continue;
        const QString path = QDir(root).filePath(file);
        const auto image = loadPicture(path);
        const auto header = readPictureHeader(path);
        const auto slot = loadPicture(path, QSize(64, 48));
        ++checked;
        // Only entries expected to load, without a note about refusal, must load at its own size,
        // give a header and load at a slot.
        const bool mustLoad = expected.startsWith(QLatin1String("loads")) &&
                              !expected.contains(QLatin1String("refused"));
        // Refusals that depend on content sniffing are not required, since the loader may accept
        // them.
        const bool mustRefuse = expected.startsWith(QLatin1String("refused")) &&
                                !expected.contains(QLatin1String("content sniffing"));
        if (mustLoad && (!image || !header || !slot))
            wrong << file + QStringLiteral(": did not load");
        if (mustRefuse && image)
            wrong << file + QStringLiteral(": loaded but must be refused");
        // Any picture that loaded must meet the slot size exactly, whatever the catalogue expects.
        if (image && slot && slot->size() != QSize(64, 48))
            wrong << file + QStringLiteral(": slot size wrong");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // Requires more than 300 checked entries, so an unreadable or mostly skipped catalogue cannot
    // pass with nothing tested.
    QVERIFY(checked > 300);
}

void TestPicture::readsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("a photo") << "photo" << true;
    QTest::newRow("a symbolic link to a photo") << "link to photo" << true;
    QTest::newRow("a symbolic link to /dev/zero") << "link to /dev/zero" << false;
    QTest::newRow("a pipe with no writer") << "pipe" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a file past the size limit") << "huge" << false;
}

void TestPicture::readsOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    // A fresh directory per row, so named.jpg never exists before the row creates it.
    QTemporaryDir dir;
    const QString photo = test::writePicture(dir.path(), QStringLiteral("real.jpg"), {40, 30});
    const QString path = dir.filePath(QStringLiteral("named.jpg"));
    // mkfifo takes the path in the local file system encoding.
    const QByteArray local = QFile::encodeName(path);
    if (kind == QLatin1String("photo"))
        QVERIFY(QFile::copy(photo, path));
    else if (kind == QLatin1String("link to photo"))
        QVERIFY(QFile::link(photo, path));
    else if (kind == QLatin1String("link to /dev/zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(local.constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("named.jpg")));
    else if (kind == QLatin1String("huge")) {
        // Sparse: it takes no room on the disk.
        QCOMPARE(::truncate(QFile::encodeName(photo).constData(), maxPictureFileBytes + 1), 0);
        // Truncating the real photo to one byte past the limit and then renaming it gives
        // named.jpg a size just over the limit.
        QVERIFY(QFile::rename(photo, path));
    }
    // None of these may block or read without end: a hang here fails the test by its timeout.
    QCOMPARE(readPictureFile(path).has_value(), read);
    // The header reader and the loader must both refuse what the file reader refuses.
    QCOMPARE(readPictureHeader(path).has_value(), read);
    QCOMPARE(loadPicture(path, QSize(32, 24)).has_value(), read);
}

void TestPicture::decodeTargetsAreBudgeted_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<bool>("decoded");
    // The budget rows pair an own size with a target. The last column tells whether the decode is
    // allowed.
    QTest::newRow("a slot") << QSize(800, 600) << QSize(320, 240) << true;
    // 8192 x 4096 fits, so one more row, 8192 x 4097, must not.
    QTest::newRow("one row past the budget") << QSize(800, 600) << QSize(8192, 4097) << false;
    QTest::newRow("65500 x 1 at a slot of its proportions")
        << QSize(65500, 1) << QSize(15'720'000, 240) << false;
    // 65500 pixels at its own size fits easily.
    QTest::newRow("65500 x 1 at its own size") << QSize(65500, 1) << QSize() << true;
}

void TestPicture::decodeTargetsAreBudgeted()
{
    QFETCH(QSize, own);
    QFETCH(QSize, target);
    QFETCH(bool, decoded);
    const QByteArray jpeg = encode(gradient(own), "jpeg");
    // An empty target means the own size is what gets budgeted.
    QCOMPARE(fitsPictureBudget(target.isEmpty() ? own : target), decoded);
    QVERIFY(fitsPictureBudget(QSize(8192, 4096))); // 128 MB at four bytes a pixel
    const auto image = loadPictureData(jpeg, target);
    QCOMPARE(image.has_value(), decoded);
    if (image)
        QCOMPARE(image->size(), target.isEmpty() ? own : target);
    // A GIF of the same proportions, which no reader decodes smaller than its own size.
    const QByteArray gif = test::thinGif(2000);
    // The GIF is decoded at its own size first, so a small slot works.
    QVERIFY(loadPictureData(gif, QSize(200, 1)));
    // 480,000 x 240 is 115,200,000 pixels, far past the 33,554,432 of 8192 x 4096.
    QVERIFY(!loadPictureData(gif, QSize(480'000, 240)));
}

void TestPicture::screenPicturesComeAtDevicePixels_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("decoded");
    QTest::addColumn<double>("decodedRatio");
    QTest::newRow("a slot at one device pixel a pixel")
        << 1.0 << QSize(320, 240) << QSize(320, 240) << 1.0;
    QTest::newRow("a slot at two") << 2.0 << QSize(320, 240) << QSize(640, 480) << 2.0;
    // The size grows by the ratio and rounds up on a half: 321 x 1.5 = 481.5 gives 482, and 241 x
    // 1.5 = 361.5 gives 362.
    QTest::newRow("a slot at one and a half") << 1.5 << QSize(321, 241) << QSize(482, 362) << 1.5;
    QTest::newRow("own size at two: no target, nothing grows")
        << 2.0 << QSize() << QSize(800, 600) << 1.0;
    // At two device pixels a pixel this slot would pass the budget: it is made as at one.
    QTest::newRow("a slot within the budget only at its own pixels")
        << 2.0 << QSize(4096, 2049) << QSize(4096, 2049) << 1.0;
}

void TestPicture::screenPicturesComeAtDevicePixels()
{
    QFETCH(double, ratio);
    QFETCH(QSize, target);
    QFETCH(QSize, decoded);
    QFETCH(double, decodedRatio);
    // An 800 x 600 PNG, which only the no-target row loads at its own size.
    const QByteArray png = encode(gradient(QSize(800, 600)), "png");
    const auto image = loadPictureForScreen(png, target, ratio);
    QVERIFY(image);
    QCOMPARE(image->size(), decoded);
    QCOMPARE(image->devicePixelRatio(), decodedRatio);
    // Where the ratio was kept, the device-independent size is the slot again; for example, 640 x
    // 480 at 2 gives 320 x 240.
    if (!target.isEmpty() && decodedRatio == ratio)
        QCOMPARE(image->deviceIndependentSize(), QSizeF(decoded) / ratio);
}

void TestPicture::jpegDecompressionBombsAreRefused_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("decoded");
    // The third argument of encode asks for a progressive JPEG, which readJpegCost confirms by
    // counting more than one scan.
    const QByteArray progressive = encode(gradient(QSize(64, 48)), "jpeg", true);
    const auto cost = readJpegCost(progressive);
    QVERIFY(cost && cost->scans > 1 && cost->coefficientBytes > 0);
    QTest::newRow("a progressive photo") << progressive << true;
    QTest::newRow("a photo in one scan") << encode(gradient(QSize(64, 48)), "jpeg") << true;
    // libjpeg keeps every coefficient of a progressive picture: 14000 x 14000 needs 588 MB.
    QTest::newRow("progressive, a few hundred bytes declaring 14000 x 14000")
        << withFrameSize(encode(gradient(QSize(8, 8)), "jpeg", true), QSize(14000, 14000)) << false;
    // Repeating the last scan 5000 times makes the decoder pass over the coefficients again and
    // again.
    QTest::newRow("progressive with 5000 scans")
        << withRepeatedLastScan(progressive, 5000) << false;
    // At 7000 x 7000, 141 MB of coefficients: thirty passes over them at most.
    const QByteArray large =
        withFrameSize(encode(gradient(QSize(8, 8)), "jpeg", true), {7000, 7000});
    // At 60 scans this exceeds the thirty passes allowed at 7000 x 7000, though each scan alone is
    // valid.
    QTest::newRow("progressive 7000 x 7000 with 60 scans")
        << withRepeatedLastScan(large, 60) << false;
    // Everything after the end of the first picture is ignored, so the 5000 appended scans cost
    // nothing.
    QTest::newRow("progressive, markers after the end of the picture ignored")
        << progressive + withRepeatedLastScan(progressive, 5000) << true;
}

void TestPicture::jpegDecompressionBombsAreRefused()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, decoded);
    // The decision must not depend on the target, because the coefficient cost is the same at any
    // output size.
    QCOMPARE(loadPictureData(jpeg, QSize(32, 24)).has_value(), decoded);
    QCOMPARE(loadPictureData(jpeg).has_value(), decoded);
}

void TestPicture::runLengthGapsAreBackground_data()
{
    QTest::addColumn<quint32>("compression");
    // Compression 1 is RLE8 and 2 is RLE4 in BMP's numbering; runLengthBmp picks the bit depth to
    // match.
    QTest::newRow("8 bits a pixel") << quint32(1);
    QTest::newRow("4 bits a pixel") << quint32(2);
}

void TestPicture::runLengthGapsAreBackground()
{
    QFETCH(quint32, compression);
    const QByteArray bmp = runLengthBmp(compression);
    // The header is read from the in-memory bytes without decoding the stream.
    QCOMPARE(readPictureHeaderData(bmp)->pixels, QSize(4, 2));
    // Decoded again and again, so that memory a reader left uninitialised would show.
    for (int round = 0; round < 20; ++round) {
        const auto image = loadPictureData(bmp);
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(4, 2));
        const QRgb red = qRgb(255, 0, 0);
        const QRgb green = qRgb(0, 192, 0);
        const QList<QRgb> bottom = {red, green, green, red};
        for (int x = 0; x < 4; ++x) {
            // The BMP is stored bottom-up, so the stream's first row is image row 1. Pixels
            // skipped by the delta, and the whole skipped row 0, must be colour 0, the green.
            QCOMPARE(image->pixel(x, 1), bottom[x]);
            QCOMPARE(image->pixel(x, 0), green);
        }
    }
    // A 4 x 2 picture can be enlarged to a larger target.
    QCOMPARE(loadPictureData(bmp, QSize(8, 4))->size(), QSize(8, 4));
}

void TestPicture::hugeOwnSizesConvertWithoutOverflow()
{
    // The sanitizer build stops at a float-to-int overflow; these must not have one.
    const int most = std::numeric_limits<int>::max();
    // int max in both directions converts to a positive himetric size rather than wrapping.
    const QSize himetric = himetricFromPixels(QSize(most, most));
    QVERIFY(himetric.width() > 0 && himetric.height() > 0);
    // 96 pixels, one inch, is 2540 hundredths of a millimetre.
    QCOMPARE(himetricFromPixels(QSize(96, 96)), QSize(2540, 2540));
    const TwipsScale scale;
    // Out-of-range values clamp to the int limits, and NaN gives zero.
    QCOMPARE(scale.toPixelsX(1e300), most);
    QCOMPARE(scale.toPixelsY(-1e300), std::numeric_limits<int>::min());
    QCOMPARE(scale.toPixelsX(std::numeric_limits<double>::quiet_NaN()), 0);
}

void TestPicture::decodesJpegAsQtsReaderDid_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QImage::Format>("format"); // for drawing; compact is RGB888 or grey
    // The same 1600 x 1200 picture, baseline and progressive, so both decoding paths meet the same
    // content.
    const QByteArray baseline = encode(photoLike({1600, 1200}), "jpeg");
    const QByteArray progressive = encode(photoLike({1600, 1200}), "jpeg", true);
    QTest::newRow("baseline, to a slot") << baseline << QSize(320, 240) << QImage::Format_RGB32;
    // 200 x 150 is exactly an eighth of 1600 x 1200 in each direction.
    QTest::newRow("baseline, an eighth exactly")
        << baseline << QSize(200, 150) << QImage::Format_RGB32;
    QTest::newRow("baseline, own size") << baseline << QSize() << QImage::Format_RGB32;
    QTest::newRow("baseline, squeezed") << baseline << QSize(100, 300) << QImage::Format_RGB32;
    QTest::newRow("baseline, enlarged")
        << encode(photoLike({64, 48}), "jpeg") << QSize(300, 200) << QImage::Format_RGB32;
    QTest::newRow("progressive, to a slot")
        << progressive << QSize(320, 240) << QImage::Format_RGB32;
    QTest::newRow("progressive, own size") << progressive << QSize() << QImage::Format_RGB32;
    const QImage grey = photoLike({900, 700}).convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey, to a slot")
        << encode(grey, "jpeg") << QSize(320, 240) << QImage::Format_Grayscale8;
    QTest::newRow("grey, own size") << encode(grey, "jpeg") << QSize() << QImage::Format_Grayscale8;
    // A missing file yields an empty array, which the test rejects at its first check.
    const auto data = [](const char* name) {
        QFile file(test::testData(QStringLiteral("pictures/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTest::newRow("CMYK, to a slot")
        << data("cmyk_adobe.jpg") << QSize(64, 48) << QImage::Format_RGB32;
    QTest::newRow("CMYK, own size") << data("cmyk_adobe.jpg") << QSize() << QImage::Format_RGB32;
    QTest::newRow("YCCK with restarts")
        << data("ycck_restart.jpg") << QSize(40, 40) << QImage::Format_RGB32;
    QTest::newRow("a restart marker every MCU")
        << data("restart_every_mcu.jpg") << QSize(64, 48) << QImage::Format_RGB32;
    const QByteArray turned = data("orientation_6.jpg");
    // Rewrites the orientation tag of a file stored 70 x 50 to each of the eight values.
    // Orientations 5 to 8 swap the axes, so the upright size becomes 50 x 70 and the slot 25 x 35.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QByteArray jpeg = withOrientation(turned, orientation);
        const QSize upright = orientation >= 5 ? QSize(50, 70) : QSize(70, 50);
        QTest::addRow("EXIF orientation %d, own size", orientation)
            << jpeg << QSize() << QImage::Format_RGB32;
        QTest::addRow("EXIF orientation %d, to a slot", orientation)
            << jpeg << upright / 2 << QImage::Format_RGB32;
    }
    // Truncated at three fifths, yet Qt's reader still returns a picture. The loader must return
    // the same partial image.
    QTest::newRow("baseline cut short")
        << baseline.left(baseline.size() * 3 / 5) << QSize(320, 240) << QImage::Format_RGB32;
    QTest::newRow("progressive cut short")
        << progressive.left(progressive.size() * 3 / 5) << QSize(320, 240) << QImage::Format_RGB32;
}

void TestPicture::decodesJpegAsQtsReaderDid()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, target);
    QFETCH(QImage::Format, format);
    QVERIFY(!jpeg.isEmpty());
    // The reference is Qt's reader at the same target, upright and smoothly scaled.
    const auto expected = qtDecoded(jpeg, target);
    QVERIFY(expected);
    const auto drawn = loadPictureData(jpeg, target);
    // Ratio 1 keeps the screen picture at the target's own pixels. The compact layout stores three
    // bytes a pixel, or one for grey.
    const auto compact = loadPictureForScreen(jpeg, target, 1, PixelLayout::compact);
    QVERIFY(drawn && compact);
    QCOMPARE(drawn->size(), expected->size());
    QCOMPARE(compact->size(), expected->size());
    QCOMPARE(drawn->format(), format);
    // Grey stays grey in both layouts; colour is RGB32 for drawing and RGB888 when compact.
    QCOMPARE(compact->format(), format == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
                                                                    : QImage::Format_RGB888);
    // Qt's smooth scaling and ours average the same areas with other rounding.
    for (const QImage* image : {&*drawn, &*compact}) {
        const auto [mean, largest] = difference(*image, *expected);
        // Allows a mean difference under 1.5 and no channel off by more than 40.
        QVERIFY2(mean < 1.5 && largest <= 40,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
    }
    // The same from the file, read in pieces.
    const QString path = m_dir.filePath(QStringLiteral("compared.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(jpeg);
    file.close();
    // Loading from the file, read in pieces, must give exactly the image the in-memory bytes gave.
    const auto fromFile = loadPicture(path, target);
    QVERIFY(fromFile);
    QCOMPARE(*fromFile, *drawn);
    const auto header = readPictureHeader(path);
    QVERIFY(header);
    // The header reports the upright own size that Qt decodes without a target, both from the file
    // and from the bytes.
    QCOMPARE(header->pixels, qtDecoded(jpeg, {})->size());
    QCOMPARE(readPictureHeaderData(jpeg)->pixels, header->pixels);
}

void TestPicture::sweepsTheSharedJpegsAsQtsReaderDid()
{
    const QString root = test::sharedImagesDir();
    if (root.isEmpty())
        QSKIP("the shared picture corpus is not on this machine");
    QStringList wrong;
    int compared = 0;
    // Walks every regular file of the corpus, its subfolders included.
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // Files over 64 MiB, and files that cannot be opened, are left out.
        if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (!looksLikeJpeg(bytes))
            continue;
        const auto cost = readJpegCost(bytes);
        for (const QSize target : {QSize(64, 48), QSize()}) {
            // Before, Qt's reader decoded what the markers allowed.
            const auto expected =
                cost && withinJpegLimits(*cost) &&
                        qint64(cost->pixels.width()) * cost->pixels.height() <= maxPictureOwnPixels
                    ? qtDecoded(bytes, target)
                    : std::nullopt;
            const auto actual = loadPicture(path, target);
            ++compared;
            const QString name = QDir(root).relativeFilePath(path);
            // A mismatch in whether a picture loads is noted, and the size and pixel checks are
            // skipped for that target.
            if (expected.has_value() != actual.has_value()) {
                wrong << name + (actual ? QStringLiteral(": now decoded")
                                        : QStringLiteral(": now refused"));
                continue;
            }
            if (!actual)
                continue;
            if (actual->size() != expected->size()) {
                wrong << name + QStringLiteral(": size");
                continue;
            }
            const auto [mean, largest] = difference(*actual, *expected);
            // Real files get a looser mean of 2.5 and no limit on the largest difference.
            if (mean >= 2.5)
                wrong << name + QStringLiteral(": mean difference %1").arg(mean);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // Every file counts twice, once per target, so more than 50 comparisons show that JPEGs were
    // found.
    QVERIFY(compared > 50);
}

// Creates the application object and runs every slot. The moc output is included because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
