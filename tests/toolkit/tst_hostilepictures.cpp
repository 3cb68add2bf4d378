// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilefiles.h"
#include "picture/areascale.h"
#include "picture/heifboxes.h"
#include "picture/heifplanes.h"
#include "picture/picture.h"
#include "picture/picturerefusal.h"
#include "testfiles.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace kumi;
using namespace kumi::test;

namespace {

// The argument that makes this program print the pixels' fingerprints of the files after it.
constexpr char fingerprintMode[] = "--fingerprints";

// The pixels of a picture, line by line without the padding.
QByteArray fingerprint(const std::optional<QImage>& image)
{
    if (!image)
        return "refused";
    const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(QByteArrayView(argb.constScanLine(y), qsizetype(argb.width()) * 4));
    return hash.result().toHex();
}

// Each file decoded at its own size and at a slot's, in a run of this program of its own,
// with the heap filled with `fill` wherever it is handed out. The run is started here and
// read by fingerprintsOf, so that two runs go on side by side.
std::unique_ptr<QProcess> startFingerprints(const QStringList& files, int fill)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(fill));
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        QStringLiteral("detect_leaks=0:malloc_fill_byte=%1:max_malloc_fill_size=2147483647")
            .arg(fill));
    process->setProcessEnvironment(environment);
    process->start(QCoreApplication::applicationFilePath(),
                   QStringList{QString::fromLatin1(fingerprintMode)} + files);
    return process;
}

QStringList fingerprintsOf(QProcess& process)
{
    if (!process.waitForFinished(900000) || process.exitCode() != 0)
        return {QStringLiteral("the run failed: ") +
                QString::fromLocal8Bit(process.readAllStandardError())};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The files that gave other pixels in the second run.
QStringList changedFiles(const QStringList& files)
{
    const std::unique_ptr<QProcess> firstRun = startFingerprints(files, 0x55);
    const std::unique_ptr<QProcess> secondRun = startFingerprints(files, 0xAA);
    const QStringList first = fingerprintsOf(*firstRun);
    const QStringList second = fingerprintsOf(*secondRun);
    if (first.size() != second.size())
        return {first.value(0), second.value(0)};
    QStringList changed;
    for (qsizetype i = 0; i < first.size(); ++i)
        if (first[i] != second[i])
            changed << first[i];
    return changed;
}

int printFingerprints(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QByteArray line = fingerprint(loadPicture(path)) + ' ' +
                                fingerprint(loadPicture(path, QSize(320, 240))) + ' ' +
                                QFile::encodeName(path) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return 0;
}

bool colourNear(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           40;
}

} // namespace

class TestHostilePictures : public QObject
{
    Q_OBJECT
private slots:
    // The same file gives the same pixels every time, whatever the heap held.
    void bmpWithShortRowsGivesTheSamePixels()
    {
        QTemporaryDir dir;
        const QString bmp = dir.filePath(QStringLiteral("short-rows.bmp"));
        QVERIFY(test::writeFileBytes(bmp, bmpWithShortRows()));
        QVERIFY(loadPicture(bmp));
        const QStringList changed = changedFiles({bmp});
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }

    void sweepGivesTheSamePixelsEveryRun()
    {
        const QString root = test::sharedImagesDir();
        if (root.isEmpty())
            QSKIP("the shared picture corpus is not on this machine");
        QStringList files;
        QFile catalogue(QDir(root).filePath(QStringLiteral("CATALOGUE.tsv")));
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = catalogue.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> columns = lines[i].split('\t');
            if (columns.size() >= 6)
                files << QDir(root).filePath(QString::fromUtf8(columns[0]));
        }
        QVERIFY(files.size() > 300);
        const QStringList changed = changedFiles(files);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }

    // libheif's parsing grows faster than a file's items: their counts are read from the
    // boxes first, and a file of thousands is refused before libheif sees it.
    void heifItemsAreCountedBeforeParsing_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("references");
        QTest::newRow("a photo's grid of 48 tiles") << 50 << 48;
        QTest::newRow("10,800 items") << 10800 << 4;
        QTest::newRow("a grid of 5,000 tiles") << 10 << 5000;
    }
    void heifItemsAreCountedBeforeParsing()
    {
        QFETCH(int, items);
        QFETCH(int, references);
        const QByteArray file = heifWithItems(items, references);
        const std::optional<HeifDeclared> declared = heifDeclared(file);
        QVERIFY(declared);
        QCOMPARE(declared->items, quint64(items));
        QCOMPARE(declared->references, quint64(references));
        // No picture in it either way; at the slot's and the viewer's size alike.
        QVERIFY(!loadPictureData(file, QSize(320, 240)));
        QVERIFY(!loadPictureData(file, QSize(1024, 768)));
        QVERIFY(!readPictureHeaderData(file));
    }

    // The picture made from libheif's planes is the one libheif's own conversion to RGB makes,
    // at the own size and averaged to a smaller one, whatever the coding, the turn or the grid.
    void heifPlanesMakeLibheifsPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("by");
        for (const char* name :
             {"coding_420_8bit.heic", "coding_420_10bit.heic", "coding_444_8bit.heic",
              "coding_mono_8bit.heic", "photo.heic", "photo_irot.heic", "grid_2x2.heic"}) {
            QTest::addRow("%s, own size", name) << QString::fromLatin1(name) << 1.0;
            // A smaller size of photo.heic comes from its thumbnail, not compared here.
            if (std::strcmp(name, "photo.heic") != 0)
                QTest::addRow("%s, a third", name) << QString::fromLatin1(name) << 1.0 / 3;
        }
    }
    void heifPlanesMakeLibheifsPicture()
    {
        QFETCH(QString, name);
        QFETCH(double, by);
        const QString path = test::testData(QStringLiteral("pictures/") + name);
        const QByteArray file = test::fileBytes(path);
        QVERIFY(!file.isEmpty());
        // libheif's own RGB picture.
        const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(),
                                                                             heif_context_free);
        QVERIFY(heif_context_read_from_memory_without_copy(context.get(), file.constData(),
                                                           size_t(file.size()), nullptr)
                    .code == heif_error_Ok);
        heif_image_handle* handle = nullptr;
        QVERIFY(heif_context_get_primary_image_handle(context.get(), &handle).code ==
                heif_error_Ok);
        const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> held(
            handle, heif_image_handle_release);
        heif_image* rgb = nullptr;
        QVERIFY(heif_decode_image(handle, &rgb, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                                  nullptr)
                    .code == heif_error_Ok);
        const std::unique_ptr<heif_image, void (*)(const heif_image*)> heldRgb(rgb,
                                                                               heif_image_release);
        int stride = 0;
        const uint8_t* plane =
            heif_image_get_plane_readonly(rgb, heif_channel_interleaved, &stride);
        const QImage libheifs = QImage(plane, heif_image_get_width(rgb, heif_channel_interleaved),
                                       heif_image_get_height(rgb, heif_channel_interleaved), stride,
                                       QImage::Format_RGB888)
                                    .copy();
        const QSize target = (QSizeF(libheifs.size()) * by).toSize();
        const QImage expected =
            target == libheifs.size() ? libheifs : shrinkByArea(libheifs, target);

        const std::optional<QImage> ours = loadPicture(path, target);
        QVERIFY(ours);
        QCOMPARE(ours->size(), target);
        const QImage made = ours->convertToFormat(QImage::Format_RGB888);
        qint64 total = 0;
        int largest = 0;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QColor a = made.pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                for (const int difference :
                     {a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue()}) {
                    total += std::abs(difference);
                    largest = std::max(largest, std::abs(difference));
                }
            }
        }
        const double mean = double(total) / (qint64(target.width()) * target.height() * 3);
        QVERIFY2(mean <= 1.5 && largest <= 24,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
    }

    // A phone's photo is a grid of tiles: one context reads the file, the tiles land in place.
    void heifGridsAreDecodedTileByTile()
    {
        const QString path = test::testData(QStringLiteral("pictures/grid_2x2.heic"));
        const std::optional<PictureHeader> header = readPictureHeader(path);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(128, 128));
        const FittedPicture fitted = loadFittedPicture(
            path, [](const PictureHeader&) { return QSize(64, 64); }, 1, PixelLayout::compact);
        QVERIFY(fitted.header && fitted.image);
        for (const QImage& image : {*fitted.image, loadPicture(path).value_or(QImage())}) {
            const int far = image.width() * 3 / 4;
            const int near = image.width() / 4;
            // Red, green, blue and white tiles, row by row.
            QVERIFY(colourNear(image.pixel(near, near), qRgb(255, 0, 0)));
            QVERIFY(colourNear(image.pixel(far, near), qRgb(0, 255, 0)));
            QVERIFY(colourNear(image.pixel(near, far), qRgb(0, 0, 255)));
            QVERIFY(colourNear(image.pixel(far, far), qRgb(255, 255, 255)));
        }
    }

    // libheif's planes are counted from the coding the picture's hvcC declares, at full-size
    // colour when it has none that can be read; beside them, eight-bit copies of planes of more
    // bits, and the picture made from them (its planes averaged to its size, three bytes a
    // pixel, and ours, four). The fixtures are 64 x 48.
    void heifPlanesAreCountedFromTheirCoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readableHvcc");
        QTest::addColumn<qint64>("planeBytes");
        QTest::addColumn<qint64>("floorBytes");
        const qint64 pixels = 64 * 48;
        // The floor: the picture made at its smallest, one pixel.
        const qint64 onePixel = 3 + 4;
        QTest::newRow("4:2:0, 8 bits")
            << "coding_420_8bit.heic" << true << pixels * 3 / 2 << pixels * 3 / 2 + onePixel;
        QTest::newRow("4:2:0, 10 bits") << "coding_420_10bit.heic" << true << pixels * 3
                                        << pixels * 3 + pixels * 3 / 2 + onePixel;
        QTest::newRow("4:4:4, 8 bits")
            << "coding_444_8bit.heic" << true << pixels * 3 << pixels * 3 + onePixel;
        // libheif gives it as 4:2:0 beside its own.
        QTest::newRow("monochrome")
            << "coding_mono_8bit.heic" << true << pixels << pixels + pixels * 3 / 2 + onePixel;
        QTest::newRow("no hvcC, full-size colour")
            << "coding_420_8bit.heic" << false << pixels * 3 << qint64(0);
    }
    void heifPlanesAreCountedFromTheirCoding()
    {
        QFETCH(QString, name);
        QFETCH(bool, readableHvcc);
        QFETCH(qint64, planeBytes);
        QFETCH(qint64, floorBytes);
        QByteArray file = test::fileBytes(test::testData(QStringLiteral("pictures/") + name));
        QVERIFY(!file.isEmpty());
        if (!readableHvcc) {
            const qsizetype hvcc = file.indexOf("hvcC");
            QVERIFY(hvcc > 0);
            file[hvcc + 3] = 'X';
        }
        // The picture is item 1 of heif-enc's files.
        const std::optional<HevcCoding> coding = heifItemCoding(file, 1);
        QCOMPARE(bool(coding), readableHvcc);
        QCOMPARE(heifPlaneBytes(64 * 48, coding.value_or(HevcCoding{3, 8}), false), planeBytes);
        // libheif itself reads no picture without one; with one, the file's decoder floor.
        const std::optional<PictureHeader> header = readPictureHeaderData(file);
        QCOMPARE(bool(header), readableHvcc);
        if (header) {
            QCOMPARE(header->pixels, QSize(64, 48));
            QCOMPARE(header->decoderFloorBytes, floorBytes);
        }
    }

    // Camera photos drawn in a slot fit the decoder's budget at their coding, 4:2:0, a phone's
    // 48 megapixels too: libheif's planes and little beside them. At full-size colour and
    // more than eight bits a large one does not.
    void heifCameraPhotosFitTheDecoderBudget_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("chromaFormat");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<bool>("fits");
        QTest::newRow("24 MP, 4:2:0, 10 bits") << QSize(6000, 4000) << 1 << 10 << true;
        QTest::newRow("48 MP, 4:2:0, 8 bits") << QSize(8064, 6048) << 1 << 8 << true;
        QTest::newRow("24 MP, 4:4:4, 10 bits") << QSize(6000, 4000) << 3 << 10 << false;
        QTest::newRow("64 MP, 4:4:4, 8 bits") << QSize(9248, 6936) << 3 << 8 << false;
    }
    void heifCameraPhotosFitTheDecoderBudget()
    {
        QFETCH(QSize, size);
        QFETCH(int, chromaFormat);
        QFETCH(int, bitDepth);
        QFETCH(bool, fits);
        const qint64 pixels = qint64(size.width()) * size.height();
        const HevcCoding coding{chromaFormat, bitDepth};
        const qint64 bytes = heifPlaneBytes(pixels, coding, false) +
                             heifPlanesToRgbBytes(pixels, coding, false, QSize(320, 240));
        QCOMPARE(bytes <= maxDecoderBytes, fits);
    }

    // The same grid declaring a picture far larger than its four small tiles: what libheif
    // would hold decoding it is counted from the declared size, and the file refused before
    // anything is decoded, as too large.
    void heifGridsDeclaringHugeSizesAreRefused_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("loads");
        QTest::newRow("128 x 128, as made") << 128 << true;
        QTest::newRow("4000 x 4000") << 4000 << true;
        // 33.5 million pixels, coded 4:2:0: libheif's planes (1.5 bytes a pixel) fit the
        // decoder's budget.
        QTest::newRow("5790 x 5790") << 5790 << true;
        // 121 million pixels: 182 MB of planes, beyond it.
        QTest::newRow("11000 x 11000") << 11000 << false;
        QTest::newRow("65000 x 65000") << 65000 << false;
    }
    void heifGridsDeclaringHugeSizesAreRefused()
    {
        QFETCH(int, side);
        QFETCH(bool, loads);
        QFile fixture(test::testData(QStringLiteral("pictures/grid_2x2.heic")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray file = fixture.readAll();
        // The grid's own description (rows, columns, width, height) and its ispe property.
        const qsizetype grid = file.indexOf("idat") + 4;
        const qsizetype ispe = file.lastIndexOf("ispe") + 8;
        QVERIFY(grid > 4 && ispe > 8);
        qToBigEndian(quint16(side), file.data() + grid + 4);
        qToBigEndian(quint16(side), file.data() + grid + 6);
        qToBigEndian(quint32(side), file.data() + ispe);
        qToBigEndian(quint32(side), file.data() + ispe + 4);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.heic"));
        QVERIFY(test::writeFileBytes(path, file));
        const std::optional<PictureHeader> header = readPictureHeader(path);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(side, side));
        for (const QSize target : {QSize(320, 240), QSize(1024, 768)}) {
            QCOMPARE(bool(loadPicture(path, target)), loads);
            if (!loads)
                QCOMPARE(pictureRefusal(path, target), PictureRefusal::OverBudget);
        }
    }

    // A lossless WebP of 5792 x 5792 in 1.3 KB: libwebp decodes it whole inside (134 MB), but
    // straight to the slot's size, with no picture of its own size beside that; at its own
    // size the two together would pass the budget, and it is refused.
    void webpIsDecodedAtTheSizeItIsDrawn()
    {
        const QString path = test::testData(QStringLiteral("pictures/black_lossless_5792.webp"));
        const std::optional<PictureHeader> header = readPictureHeader(path);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(5792, 5792));
        const std::optional<QImage> slot = loadPicture(path, QSize(320, 240));
        QVERIFY(slot);
        QCOMPARE(slot->size(), QSize(320, 240));
        QCOMPARE(slot->pixel(160, 120), qRgb(0, 0, 0));
        QVERIFY(!loadPicture(path));
        QCOMPARE(pictureRefusal(path, {}), PictureRefusal::OverBudget);
    }

    // An animation shows its first frame in its place on a clear canvas, read from the file
    // up to that frame only: a file whose later frames are cut off shows it the same.
    void webpAnimationsShowTheirFirstFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("frame");
        QTest::addColumn<bool>("cut");
        const QRgb red = qRgb(255, 0, 0);
        const QRgb halfGreen = qRgba(0, 255, 0, 128);
        QTest::newRow("lossless frame") << "animated.webp" << red << false;
        QTest::newRow("lossy frame with an alpha chunk")
            << "animated_alpha.webp" << halfGreen << false;
        QTest::newRow("later frames cut off") << "animated.webp" << red << true;
    }
    void webpAnimationsShowTheirFirstFrame()
    {
        QFETCH(QString, name);
        QFETCH(QRgb, frame);
        QFETCH(bool, cut);
        QByteArray bytes = test::fileBytes(test::testData(QStringLiteral("pictures/") + name));
        QVERIFY(!bytes.isEmpty());
        if (cut)
            bytes.truncate(bytes.lastIndexOf("ANMF") + 12);
        const std::optional<PictureHeader> header = readPictureHeaderData(bytes);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(42, 44));
        const auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 8 && std::abs(qAlpha(a) - qAlpha(b)) <= 8;
        };
        // At its own size and at half of it, the frame at (10, 20) of 32 x 24.
        for (const QSize target : {QSize(), QSize(21, 22)}) {
            const std::optional<QImage> image = loadPictureData(bytes, target);
            QVERIFY(image);
            const double scale = target.isValid() ? 0.5 : 1.0;
            QCOMPARE(image->size(), (QSizeF(42, 44) * scale).toSize());
            const QImage argb = image->convertToFormat(QImage::Format_ARGB32);
            const auto at = [&argb, scale](int x, int y) {
                return argb.pixel(int(x * scale), int(y * scale));
            };
            QVERIFY2(near(at(26, 32), frame), qPrintable(QString::number(at(26, 32), 16)));
            for (const QPoint clear : {QPoint(2, 2), QPoint(40, 10), QPoint(4, 40)})
                QCOMPARE(qAlpha(at(clear.x(), clear.y())), 0);
        }
    }

    // Glyphs drawn at one spot by the tens of thousands are refused once their area passes
    // the work budget; a few lines of the same text are drawn.
    void metafileTextStormsAreRefused_data()
    {
        QTest::addColumn<int>("glyphs");
        QTest::addColumn<int>("em");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawn");
        // At the slot's size the glyphs are a third as high: 16,000 of them cost little.
        const QSize slot(320, 240);
        const QSize viewer(1024, 768);
        QTest::newRow("32,000 glyphs of 200 units, slot") << 32000 << 200 << slot << false;
        QTest::newRow("32,000 glyphs of 200 units, viewer") << 32000 << 200 << viewer << false;
        QTest::newRow("16,000 glyphs of 100 units, slot") << 16000 << 100 << slot << true;
        QTest::newRow("16,000 glyphs of 100 units, viewer") << 16000 << 100 << viewer << false;
        QTest::newRow("200 glyphs of 40 units, slot") << 200 << 40 << slot << true;
        QTest::newRow("200 glyphs of 40 units, viewer") << 200 << 40 << viewer << true;
    }
    void metafileTextStormsAreRefused()
    {
        QFETCH(int, glyphs);
        QFETCH(int, em);
        QFETCH(QSize, size);
        QFETCH(bool, drawn);
        const QByteArray file = wmfTextStorm(glyphs, em);
        QVERIFY(readPictureHeaderData(file));
        QCOMPARE(bool(loadPictureData(file, size)), drawn);
    }

    // A PNG of 16 bits a channel is read row by row, rounded to 8 bits a channel: drawn at a
    // slot's or the viewer's size it holds a few rows, whatever its own size. An interlaced
    // one comes whole at its own size, four bytes a pixel: one beyond the budget so is
    // refused before it is decoded.
    void sixteenBitPngsCountWhatTheyHold_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("loads");
        QTest::newRow("64 x 64") << 64 << false << true;
        // 141 MB at eight bytes a pixel, 71 MB at four.
        QTest::newRow("4200 x 4200") << 4200 << false << true;
        // 144 MB at four bytes a pixel.
        QTest::newRow("6000 x 6000 interlaced") << 6000 << true << false;
    }
    void sixteenBitPngsCountWhatTheyHold()
    {
        QFETCH(int, side);
        QFETCH(bool, interlaced);
        QFETCH(bool, loads);
        const QByteArray png = blackPng16(side, interlaced);
        QCOMPARE(bool(loadPictureData(png, QSize(320, 240))), loads);
        QCOMPARE(bool(loadPictureData(png, QSize(1024, 768))), loads);
    }

    // What a decoding library says of a file it read anyway tells the user nothing: no
    // message reaches the program's output, in the windows or on the command line.
    void librariesSayNothingOfWhatTheyRead()
    {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.setText(QStringLiteral("Comment"), QStringLiteral("a note"));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        // The note's chunk ends in a checksum that does not match: libpng drops the chunk
        // with a warning and reads the picture.
        const qsizetype chunk = png.indexOf("tEXt");
        QVERIFY(chunk > 4);
        const quint32 length = qFromBigEndian<quint32>(png.constData() + chunk - 4);
        png[chunk + 4 + qsizetype(length)] = char(png[chunk + 4 + qsizetype(length)] ^ 0x5a);

        static QStringList said;
        said.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                said << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
            });
        const std::optional<QImage> read = loadPictureData(png, QSize(8, 8));
        qInstallMessageHandler(before);
        QVERIFY(read);
        QCOMPARE(read->pixel(4, 4), QColor(Qt::darkCyan).rgb());
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], fingerprintMode) == 0)
        return printFingerprints(argc, argv);
    QGuiApplication app(argc, argv);
    TestHostilePictures tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_hostilepictures.moc"
