// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostilefiles.h"
#include "picture/areascale.h"
#include "picture/picture.h"
#include "picture/picturerefusal.h"
#include "testfiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace kumi;

namespace {

// The argument that makes this program decode the file after it, as the program does or
// (after it, "qt") through Qt's reader, and print what came of it.
constexpr char decodeMode[] = "--decode";

// What a PNG is made of: its colour type and depth, interlaced or not, with a transparent
// colour (tRNS) or not.
struct PngKind
{
    int colourType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    bool transparency = false;
};

int channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// A sample of every channel of every pixel: varied, every value of a depth of few bits
// used, alpha from clear to opaque.
int sampleAt(int x, int y, int channel, int depth)
{
    const int values = 1 << depth;
    return int((quint32(x) * 7919u + quint32(y) * 104729u + quint32(channel) * 31337u) %
               quint32(values));
}

void writeData(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushData(png_structp) {}

// A PNG of `size` pixels of the kind, its pixels by sampleAt, written by libpng; empty when
// libpng refused.
QByteArray makePng(const PngKind& kind, QSize size)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = channelsOf(kind.colourType);
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    // One byte a sample below 8 bits, packed by libpng.
    std::vector<png_byte> pixels(std::size_t(size.width()) * size.height() * channels *
                                 bytesPerSample);
    std::vector<png_bytep> rows(std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        png_bytep row = pixels.data() + std::size_t(y) * size.width() * channels * bytesPerSample;
        rows[std::size_t(y)] = row;
        for (int x = 0; x < size.width(); ++x) {
            for (int c = 0; c < channels; ++c) {
                const int value = sampleAt(x, y, c, kind.depth);
                png_bytep at = row + (std::size_t(x) * channels + c) * bytesPerSample;
                if (bytesPerSample == 2)
                    qToBigEndian(quint16(value), at);
                else
                    *at = png_byte(value);
            }
        }
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, writeData, flushData);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), kind.depth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << kind.depth); ++i) {
            palette.push_back(
                {png_byte(i * 37 + 11), png_byte(255 - i * 19), png_byte((i * 101) & 0xff)});
            alphas.push_back(png_byte((i * 67) & 0xff));
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (kind.transparency) {
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        } else {
            // The colour of the first pixel is transparent.
            png_color_16 colour{};
            colour.gray = png_uint_16(sampleAt(0, 0, 0, kind.depth));
            colour.red = png_uint_16(sampleAt(0, 0, 0, kind.depth));
            colour.green = png_uint_16(sampleAt(0, 0, 1, kind.depth));
            colour.blue = png_uint_16(sampleAt(0, 0, 2, kind.depth));
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    if (kind.depth < 8)
        png_set_packing(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The zlib stream of `size` bytes of rows of `rowBytes` (a filter byte of none, then
// `byteValue`), deflated a row at a time.
QByteArray zlibOf(qint64 size, char byteValue, int rowBytes)
{
    z_stream stream{};
    deflateInit(&stream, 1);
    QByteArray row(rowBytes, byteValue);
    row[0] = 0; // each row's filter: none
    QByteArray out;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += rowBytes) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        const bool last = done + rowBytes >= size;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = uInt(piece.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(piece.constData(), piece.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A grey picture of `size` pixels of one shade, 8 bits, not interlaced.
QByteArray greyPng(QSize size, char shade)
{
    const QByteArray header = test::bigEndian32(quint32(size.width())) +
                              test::bigEndian32(quint32(size.height())) +
                              QByteArray::fromHex("0800000000");
    const int rowBytes = size.width() + 1;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + test::pngChunk("IHDR", header) +
           test::pngChunk("IDAT", zlibOf(qint64(size.height()) * rowBytes, shade, rowBytes)) +
           test::pngChunk("IEND", {});
}

// An icon of one picture, `png`.
QByteArray iconOf(const QByteArray& png)
{
    QByteArray icon = QByteArray::fromHex("000001000100") + QByteArray::fromHex("1010000001002000");
    QByteArray sizeAndOffset(8, '\0');
    qToLittleEndian(quint32(png.size()), sizeAndOffset.data());
    qToLittleEndian(quint32(6 + 16), sizeAndOffset.data() + 4);
    return icon + sizeAndOffset + png;
}

int printDecode(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (argc > 3 && std::strcmp(argv[3], "qt") == 0) {
        std::printf("%s\n", QImageReader(path).read().isNull() ? "refused" : "read");
        return 0;
    }
    std::printf("%s %s\n", loadPicture(path) ? "read" : "refused",
                loadPicture(path, QSize(320, 240)) ? "read" : "refused");
    return 0;
}

struct Run
{
    QString out;
    QString err;
};

Run decodeInAProcess(const QString& path, const QStringList& more = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's note on a missing runtime folder is not what is looked for.
    static QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QString::fromLatin1(decodeMode), path} + more);
    if (!process.waitForFinished(120000))
        return {QStringLiteral("did not end"), {}};
    return {QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The largest difference of any channel of any pixel; -1 for pictures of other sizes.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue; // a clear pixel's colour is not seen
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

Q_DECLARE_METATYPE(PngKind)

class TestPngPicture : public QObject
{
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // Every kind of PNG gives the pixels Qt's reader gave, 16 bits a channel rounded to 8.
    void decodesEveryKindAsQtsReaderDid_data()
    {
        QTest::addColumn<PngKind>("kind");
        const struct
        {
            const char* name;
            int colourType;
            std::vector<int> depths;
            bool canBeTransparent;
        } types[] = {
            {"grey", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
            {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
            {"RGB", PNG_COLOR_TYPE_RGB, {8, 16}, true},
            {"grey+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
            {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
        };
        for (const auto& type : types) {
            for (const int depth : type.depths) {
                for (const bool transparency : {false, true}) {
                    if (transparency && !type.canBeTransparent)
                        continue;
                    for (const bool interlaced : {false, true}) {
                        QTest::addRow("%s %d-bit%s%s", type.name, depth,
                                      transparency ? " tRNS" : "", interlaced ? " interlaced" : "")
                            << PngKind{type.colourType, depth, interlaced, transparency};
                    }
                }
            }
        }
    }
    void decodesEveryKindAsQtsReaderDid()
    {
        QFETCH(PngKind, kind);
        // Odd sides, so that the passes of an interlaced picture are of every size.
        const QByteArray png = makePng(kind, QSize(19, 13));
        QVERIFY(!png.isEmpty());
        QBuffer buffer;
        buffer.setData(png);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImage qts = QImageReader(&buffer).read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!qts.isNull());
        // Qt 6.4's reader reads a picture of 16-bit RGB with a transparent colour as if it had
        // an alpha channel (each pixel's alpha is the next one's red): the known colours,
        // rounded to 8 bits, and the first pixel's colour clear.
        if (kind.transparency && kind.depth == 16 && kind.colourType == PNG_COLOR_TYPE_RGB) {
            const auto eight = [](int value) { return (value * 255 + 32767) / 65535; };
            for (int y = 0; y < qts.height(); ++y) {
                for (int x = 0; x < qts.width(); ++x) {
                    const int r = sampleAt(x, y, 0, 16);
                    const int g = sampleAt(x, y, 1, 16);
                    const int b = sampleAt(x, y, 2, 16);
                    const bool clear = r == sampleAt(0, 0, 0, 16) && g == sampleAt(0, 0, 1, 16) &&
                                       b == sampleAt(0, 0, 2, 16);
                    qts.setPixel(x, y, qRgba(eight(r), eight(g), eight(b), clear ? 0 : 255));
                }
            }
        }

        const std::optional<QImage> ours = loadPictureData(png);
        QVERIFY(ours);
        const bool alpha = kind.transparency || (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
        QCOMPARE(ours->format(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // Qt's reader keeps 16 bits; rounded to 8, the two may round a half either way.
        QCOMPARE_LE(largestDifference(*ours, qts), kind.depth == 16 ? 1 : 0);
        QCOMPARE_GE(largestDifference(*ours, qts), 0);
        if (kind.transparency && kind.colourType != PNG_COLOR_TYPE_PALETTE)
            QCOMPARE(qAlpha(ours->pixel(0, 0)), 0);
        const auto header = readPictureHeaderData(png);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(19, 13));
    }

    // An icon's picture stored as a PNG file is read by the same reader: as Qt's icon reader
    // read it.
    void iconsOfAPngAreReadAsQtsReaderDid()
    {
        const QByteArray icon = iconOf(makePng({PNG_COLOR_TYPE_RGB_ALPHA, 8}, QSize(16, 16)));
        QBuffer buffer;
        buffer.setData(icon);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const QImage qts = QImageReader(&buffer).read();
        QVERIFY(!qts.isNull());
        const std::optional<QImage> ours = loadPictureData(icon);
        QVERIFY(ours);
        QCOMPARE(largestDifference(*ours, qts), 0);
        const auto header = readPictureHeaderData(icon);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(16, 16));
    }

    // Drawn smaller, the rows are averaged as they come: the same pixels as the picture
    // decoded whole and made smaller by area (colours by their alpha).
    void drawnSmallerAveragesTheRowsAsTheyCome_data()
    {
        QTest::addColumn<PngKind>("kind");
        QTest::addColumn<QSize>("size");
        QTest::newRow("RGB") << PngKind{PNG_COLOR_TYPE_RGB, 8} << QSize(50, 31);
        QTest::newRow("RGBA") << PngKind{PNG_COLOR_TYPE_RGB_ALPHA, 8} << QSize(50, 31);
        QTest::newRow("RGB interlaced") << PngKind{PNG_COLOR_TYPE_RGB, 8, true} << QSize(33, 47);
        QTest::newRow("palette tRNS")
            << PngKind{PNG_COLOR_TYPE_PALETTE, 4, false, true} << QSize(64, 48);
    }
    void drawnSmallerAveragesTheRowsAsTheyCome()
    {
        QFETCH(PngKind, kind);
        QFETCH(QSize, size);
        const QByteArray png = makePng(kind, QSize(203, 157));
        const std::optional<QImage> whole = loadPictureData(png);
        QVERIFY(whole);
        const bool alpha = whole->hasAlphaChannel();
        const QImage expected =
            shrinkByArea(whole->convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                      : QImage::Format_RGB32),
                         size);
        const std::optional<QImage> small = loadPictureData(png, size);
        QVERIFY(small);
        QCOMPARE(small->size(), size);
        QCOMPARE(largestDifference(*small, expected), 0);
        // Drawn larger one way: made smaller the other, then stretched as Qt does.
        const std::optional<QImage> wide = loadPictureData(png, QSize(400, size.height()));
        QVERIFY(wide);
        QCOMPARE(wide->size(), QSize(400, size.height()));
    }

    // A crafted file (its chunks whole, its checksums right, its compressed data not) is
    // refused with the program's reason, and nothing reaches standard error: Qt's reader
    // lets libpng print its error for the same file.
    void craftedDataIsRefusedInSilence_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<bool>("qtSays");
        // A deflate block of the reserved type.
        QTest::newRow("damaged compressed data") << test::pngWithDamagedData() << true;
        QTest::newRow("damaged compressed data in an icon")
            << iconOf(test::pngWithDamagedData()) << true;
        // Two rows where sixteen are due.
        QTest::newRow("too few rows") << test::pngAround(zlibOf(2 * 49, 'x', 49)) << true;
        QTest::newRow("unknown critical chunk")
            << test::pngAround(zlibOf(16 * 49, 'x', 49), test::pngChunk("QXYZ", "data")) << true;
        QTest::newRow("a colour table in RGB that is too long")
            << test::pngAround(zlibOf(16 * 49, 'x', 49),
                               test::pngChunk("PLTE", QByteArray(3 * 300, 'p')))
            << false;
    }
    void craftedDataIsRefusedInSilence()
    {
        QFETCH(QByteArray, png);
        QFETCH(bool, qtSays);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("crafted.png"));
        QVERIFY(test::writeFileBytes(path, png));

        const Run ours = decodeInAProcess(path);
        QVERIFY2(ours.err.isEmpty(), qPrintable(ours.err));
        if (ours.out == QLatin1String("refused refused")) {
            QCOMPARE(pictureRefusalText(pictureRefusal(path, {})),
                     QStringLiteral("壊れているか、読めない作りです"));
        } else {
            QCOMPARE(ours.out, QStringLiteral("read read")); // libpng drops what it can
        }
        if (qtSays) {
            const Run qts = decodeInAProcess(path, {QStringLiteral("qt")});
            QVERIFY2(qts.err.contains(QLatin1String("libpng error")), qPrintable(qts.err));
        }
    }

    // A picture larger than the budget at its own size is read row by row at the size it is
    // drawn, never whole; an interlaced one comes whole at its own size, so it is refused.
    void largePicturesAreDecodedAtTheSizeDrawn()
    {
        // 144 MB at four bytes a pixel.
        const QByteArray png = greyPng(QSize(6000, 6000), char(0x80));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.png"));
        QVERIFY(test::writeFileBytes(path, png));
        const auto header = readPictureHeader(path);
        QVERIFY(header);
        QCOMPARE(header->pixels, QSize(6000, 6000));
        QVERIFY(!fitsPictureBudget(header->pixels));

        const std::optional<QImage> small = loadPicture(path, QSize(320, 240));
        QVERIFY(small);
        QCOMPARE(small->size(), QSize(320, 240));
        QCOMPARE(small->pixel(160, 120), qRgb(0x80, 0x80, 0x80));
        QVERIFY(!loadPicture(path));
        QCOMPARE(pictureRefusal(path, {}), PictureRefusal::OverBudget);

        QByteArray interlaced = png;
        interlaced[8 + 8 + 12] = 1; // the header's interlace method
        const qsizetype headerAt = 8 + 8;
        interlaced.replace(8, 25, test::pngChunk("IHDR", interlaced.mid(headerAt, 13)));
        QVERIFY(test::writeFileBytes(path, interlaced));
        QVERIFY(!loadPicture(path, QSize(320, 240)));
        QCOMPARE(pictureRefusal(path, QSize(320, 240)), PictureRefusal::OverBudget);

        // Wider than libpng is let to read a row of.
        QVERIFY(test::writeFileBytes(path, greyPng(QSize(1'000'001, 2), char(0x80))));
        QVERIFY(!loadPicture(path, QSize(320, 2)));
        QCOMPARE(pictureRefusal(path, QSize(320, 2)), PictureRefusal::OverBudget);
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], decodeMode) == 0)
        return printDecode(argc, argv);
    QGuiApplication app(argc, argv);
    TestPngPicture tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_pngpicture.moc"
