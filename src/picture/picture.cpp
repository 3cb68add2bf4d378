// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture.h"

#include "picture/heifpicture.h"
#include "picture/jpegdecoder.h"
#include "picture/jpegmarkers.h"
#include "picture/pngpicture.h"
#include "picture/regularfile.h"
#include "picture/spliceddevice.h"
#include "picture/webppicture.h"
#include "picture/wmf/allocationbudget.h"
#include "picture/wmf/dib.h"
#include "picture/wmf/wmf.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QtEndian>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace kumi {

namespace {

// JPEG photos (FF D8 FF) are decoded by our decoder and PNG pictures by our reader: Qt's
// readers of those kinds only ever see what merely begins like one (Qt's JPEG reader then
// tells a picture format it never set).
bool isAcceptedFormat(const QByteArray& format)
{
    return format == "bmp" || format == "ico" || format == "cur" || format == "gif" ||
           format == "tiff" || format == "tif" || format == "webp";
}

// Qt's reader over a picture's bytes, as every raster picture is read here: turned upright
// as the picture says, its format told by the content, never by a name.
struct RasterReader
{
    QImageReader reader;

    // Reads from `device` where it lies, never the whole file at once.
    explicit RasterReader(QIODevice& device)
    {
        reader.setDevice(&device);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(true);
    }
    RasterReader(const RasterReader&) = delete;
    RasterReader& operator=(const RasterReader&) = delete;

    // A format this program reads at all.
    bool accepted() { return isAcceptedFormat(reader.format()); }
};

// The fields of a BMP file's headers the checks below need.
struct BmpHeader
{
    quint32 offBits = 0;
    quint32 headerSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitCount = 0;
    quint32 compression = 0;
};

enum BmpCompression : quint32 { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

// nullopt when the bytes are no BMP file or its headers are cut short.
std::optional<BmpHeader> readBmpHeader(const QByteArray& bytes)
{
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(data + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(data + at); };
    BmpHeader h;
    h.offBits = u32(10);
    h.headerSize = u32(14);
    if (h.headerSize == 12) {
        h.width = u16(18);
        h.height = u16(20);
        h.bitCount = u16(24);
    } else if (h.headerSize >= 40 && bytes.size() >= 14 + 40) {
        h.width = static_cast<qint32>(u32(18));
        h.height = static_cast<qint32>(u32(22));
        h.bitCount = u16(28);
        h.compression = u32(30);
    } else if (h.headerSize >= 40) {
        return std::nullopt;
    }
    return h;
}

// Qt's BMP reader returns a black-filled picture without error for a file cut short:
// refuse an uncompressed bitmap whose pixel rows are not all in the file of `size` bytes
// that begins with `head`.
bool bmpDataComplete(const QByteArray& head, qint64 size)
{
    const auto h = readBmpHeader(head);
    if (!h)
        return head.size() < 26 || head[0] != 'B' || head[1] != 'M';
    if (h->compression != BiRgb && h->compression != BiBitfields && h->compression != 6)
        return true; // run-length data has no fixed size; its decoder checks it
    if (h->width <= 0 || h->bitCount == 0 || h->bitCount > 32)
        return true;
    const qint64 height = std::abs(h->height);
    const qint64 stride = ((h->width * h->bitCount + 31) / 32) * 4;
    return static_cast<qint64>(h->offBits) + stride * height <= size;
}

bool isRunLengthBmp(const QByteArray& bytes)
{
    const auto h = readBmpHeader(bytes);
    return h && h->headerSize >= 40 && (h->compression == BiRle8 || h->compression == BiRle4);
}

// How many of a file's first bytes tell its kind and hold the headers the checks here read.
constexpr qint64 headBytes = webpHeadBytes;

// The whole content of `device` from its start, for the readers that play or decode from
// memory (metafiles, run-length bitmaps); nullopt past maxPictureBytes, as much as the
// pixels they may make and more than any such file of them needs, or when reading fails.
std::optional<QByteArray> readWhole(QIODevice& device)
{
    if (!device.seek(0) || device.size() > maxPictureBytes)
        return std::nullopt;
    QByteArray bytes = device.read(maxPictureBytes + 1);
    if (bytes.size() > maxPictureBytes || bytes.size() < device.size())
        return std::nullopt;
    return bytes;
}

// Qt's BMP reader leaves the pixels a run-length stream skips as they were in memory; ours
// starts from a picture filled with the first colour of the table, the bitmap's background.
std::optional<QImage> decodeRunLengthBmp(const QByteArray& bytes)
{
    const auto h = readBmpHeader(bytes);
    if (!h || h->offBits < 14 || h->offBits > quint32(bytes.size()))
        return std::nullopt;
    wmf::AllocationBudget budget(maxPictureBytes);
    const QByteArrayView dib = QByteArrayView(bytes).sliced(14);
    return wmf::decodeDib(dib, wmf::ColorUsage::Rgb, {}, budget, qsizetype(h->offBits) - 14);
}

bool hasRightAngle(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

bool isTarget(QSize target)
{
    return target.isValid() && !target.isEmpty();
}

QSize pixelsFromHimetric(QSize himetric)
{
    const auto toPixels = [](int h) {
        return std::max(1, static_cast<int>(h * 96.0 / 2540.0 + 0.5));
    };
    return {toPixels(himetric.width()), toPixels(himetric.height())};
}

// Metafiles are played by our own player, at the target size or at their own size.
std::optional<QImage> decodeMetafile(const QByteArray& bytes, QSize target)
{
    const auto own = wmf::ownSizeHimetric(bytes);
    if (!own)
        return std::nullopt;
    const QSize size = isTarget(target) ? target : pixelsFromHimetric(*own);
    if (!fitsPictureBudget(size))
        return std::nullopt;
    return wmf::render(bytes, size);
}

// What decoding a picture of `own` pixels costs at its own size, in bytes: the picture in
// the format the reader makes (eight bytes a pixel for 16 bits a channel), and for WebP the
// decoder's own picture of the same size beside it. nullopt when the format is not known
// before decoding.
std::optional<qint64> ownDecodeBytes(QImageReader& reader, QSize own)
{
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_Invalid || !own.isValid())
        return std::nullopt;
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 copies = reader.format() == "webp" ? 2 : 1;
    return copies * ((qint64(own.width()) * bits + 31) / 32 * 4) * own.height();
}

// Reads the picture. Some of Qt's readers leave the pixels a file does not give as the memory
// held before (a BMP whose rows are cut short): a reader that decodes at the own size reads
// into a picture filled first, so that the same file gives the same pixels every time.
QImage readFilled(QImageReader& reader, QSize own)
{
    QImage image;
    const QImage::Format format = reader.imageFormat();
    if (own.isValid() && !own.isEmpty() && format != QImage::Format_Invalid &&
        !reader.supportsOption(QImageIOHandler::ScaledSize)) {
        image = QImage(own, format);
        image.fill(0);
    }
    if (!reader.read(&image))
        return {};
    // An index beyond the colour table (a damaged BMP) would be looked up past its end when
    // the picture is scaled or converted: every index gets a colour, black.
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() < 256) {
        QList<QRgb> table = image.colorTable();
        table.resize(256, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
}

// Qt's readers, decoding from the device where the file lies, at `head` (its first bytes).
std::optional<QImage> decodeRaster(QIODevice& device, const QByteArray& head, QSize target)
{
    if (head.isEmpty() || !bmpDataComplete(head, device.size()) || !device.seek(0))
        return std::nullopt;
    RasterReader raster(device);
    if (!raster.accepted())
        return std::nullopt;
    QImageReader& reader = raster.reader;
    const QSize own = reader.size();
    // These readers decode at the own size, whatever the target.
    if (own.isValid() &&
        (qint64(own.width()) * own.height() > maxPictureOwnPixels || !fitsPictureBudget(own)))
        return std::nullopt;
    if (const auto cost = ownDecodeBytes(reader, own); cost && *cost > maxPictureBytes)
        return std::nullopt;
    if (isRunLengthBmp(head)) {
        const auto bytes = readWhole(device);
        auto image = bytes ? decodeRunLengthBmp(*bytes) : std::nullopt;
        if (image && isTarget(target) && image->size() != target)
            image = image->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    // Readers that cannot decode at a smaller size read the whole picture, scaled below.
    if (isTarget(target) && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The scaled size applies before the orientation is turned upright.
        const bool turned = hasRightAngle(reader.transformation());
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = readFilled(reader, own);
    if (image.isNull())
        return std::nullopt;
    if (isTarget(target) && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QLoggingCategory::CategoryFilter otherLogFilter = nullptr;

// Qt's readers pass on what the libraries say of a file (libpng of a PNG inside an icon) as
// notes of "qt.gui.imageio"; the other categories are left to the filter before.
void quietImageIoNotes(QLoggingCategory* category)
{
    if (otherLogFilter)
        otherLogFilter(category);
    if (std::strcmp(category->categoryName(), "qt.gui.imageio") == 0) {
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtWarningMsg, false);
    }
}

// libtiff writes its warnings and errors to standard error (Qt's reader leaves its handlers
// as they are), and Qt's readers log what other libraries say, beside the program's own messages: a
// picture that cannot be read is told by the program's own message for the file, and a
// warning about one that can tells the user nothing.
void quietenLibraries()
{
    static const bool quiet = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        otherLogFilter = QLoggingCategory::installFilter(quietImageIoNotes);
        return true;
    }();
    Q_UNUSED(quiet);
}

// Where the first picture of an icon (ICO or CUR; the one Qt's reader reads) lies, as an
// offset and a length in the file, when it is stored as a PNG file: Qt's icon reader would
// hand it to Qt's PNG reader, which lets libpng print on standard error.
std::optional<std::pair<qint64, qint64>> iconPngStretch(QIODevice& device, const QByteArray& head)
{
    if (head.size() < 6 + 16 || head[0] != 0 || head[1] != 0 || (head[2] != 1 && head[2] != 2) ||
        head[3] != 0 || (head[4] == 0 && head[5] == 0))
        return std::nullopt;
    const auto* entry = reinterpret_cast<const uchar*>(head.constData()) + 6;
    const qint64 length = qFromLittleEndian<quint32>(entry + 8);
    const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
    if (offset >= device.size() || !device.seek(offset) ||
        device.peek(8) != QByteArrayView("\x89PNG\r\n\x1a\n", 8))
        return std::nullopt;
    return std::pair{offset, std::min(length, device.size() - offset)};
}

// A picture read from a device, any kind but JPEG: each kind has its reader, the first that
// knows the file's first bytes decodes it. A HEIC file opened already is decoded through the
// context it was opened with.
class DevicePicture
{
public:
    explicit DevicePicture(QIODevice& device) : m_device(device)
    {
        quietenLibraries();
        if (m_device.seek(0))
            m_head = m_device.peek(headBytes);
        m_png = readPngHeader(m_head);
        if (const auto stretch = iconPngStretch(m_device, m_head)) {
            m_iconPng = std::make_unique<SplicedDevice>(QByteArray(), m_device, stretch->first,
                                                        stretch->second);
            if (m_iconPng->open(QIODevice::ReadOnly))
                m_png = readPngHeader(m_iconPng->peek(pngHeadBytes));
        }
        if (looksLikeHeif(m_head))
            m_heif = HeifPicture::open(m_device);
        else if (!m_png)
            m_webp = readWebpHeader(m_head);
    }

    std::optional<PictureHeader> header();
    std::optional<QImage> decode(QSize target);

private:
    QIODevice& m_device;
    QByteArray m_head;
    std::optional<HeifPicture> m_heif;
    std::optional<WebpHeader> m_webp;
    std::optional<PngHeader> m_png;
    // An icon's picture stored as a PNG file, read by our PNG reader (m_png when it is one).
    std::unique_ptr<SplicedDevice> m_iconPng;
};

std::optional<QImage> DevicePicture::decode(QSize target)
{
    if (m_head.isEmpty() || (isTarget(target) && !fitsPictureBudget(target)))
        return std::nullopt;
    if (wmf::looksLikeWmf(m_head)) {
        const auto bytes = readWhole(m_device);
        return bytes ? decodeMetafile(*bytes, target) : std::nullopt;
    }
    if (looksLikeHeif(m_head))
        return m_heif ? m_heif->decode(target) : std::nullopt;
    if (m_webp)
        return m_webp->animated ? decodeWebpAnimation(m_device, *m_webp, target)
                                : decodeWebp(m_device, *m_webp, target);
    if (m_iconPng || m_png)
        return m_png ? decodePng(m_iconPng ? *m_iconPng : m_device, *m_png, target) : std::nullopt;
    if (!m_device.seek(0))
        return std::nullopt;
    return decodeRaster(m_device, m_head, target);
}

// Each kind of picture held in memory: JPEG by our decoder, the others as from a file.
std::optional<QImage> decode(const QByteArray& bytes, QSize target,
                             PixelLayout layout = PixelLayout::drawing)
{
    if (isTarget(target) && !fitsPictureBudget(target))
        return std::nullopt;
    if (looksLikeJpeg(bytes))
        return decodeJpeg(bytes, target, layout);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DevicePicture(buffer).decode(target);
}

// Decodes for a screen of `ratio` (see loadPictureForScreen) through `decodeAt(size)`.
template <typename DecodeAt>
std::optional<QImage> decodeForScreen(QSize target, double ratio, DecodeAt decodeAt)
{
    const QSize device = devicePixels(target, ratio);
    if (!isTarget(target) || !(ratio > 0) || device == target || !fitsPictureBudget(device))
        return decodeAt(target);
    auto image = decodeAt(device);
    if (image)
        image->setDevicePixelRatio(ratio);
    return image;
}

// A picture file opened for reading, read in pieces where it lies: a JPEG by our decoder from
// the file, any other kind through a device on it.
struct OpenedPicture
{
    RegularFile file;
    bool jpeg = false;
    std::unique_ptr<QFile> device;
};

std::optional<OpenedPicture> openPicture(const QString& path)
{
    auto file = RegularFile::open(path, maxPictureFileBytes);
    if (!file)
        return std::nullopt;
    char start[3];
    const qint64 got = file->read(start, sizeof start);
    if (got < 0 || !file->rewind())
        return std::nullopt;
    const bool jpeg = got == sizeof start && looksLikeJpeg(QByteArrayView(start, got));
    auto device = std::make_unique<QFile>();
    if (!jpeg && !device->open(file->handle(), QIODevice::ReadOnly, QFile::DontCloseHandle))
        return std::nullopt;
    return OpenedPicture{std::move(*file), jpeg, std::move(device)};
}

std::optional<QImage> decodeOpened(OpenedPicture& opened, QSize target, double ratio,
                                   PixelLayout layout)
{
    if (!opened.jpeg) {
        DevicePicture picture(*opened.device);
        return decodeForScreen(target, ratio, [&](QSize size) { return picture.decode(size); });
    }
    return decodeForScreen(target, ratio, [&](QSize size) -> std::optional<QImage> {
        if (isTarget(size) && !fitsPictureBudget(size))
            return std::nullopt;
        return decodeJpeg(opened.file, size, layout);
    });
}

} // namespace

bool fitsPictureBudget(QSize pixels)
{
    return pixels.width() > 0 && pixels.height() > 0 &&
           qint64(pixels.width()) * pixels.height() * 4 <= maxPictureBytes;
}

std::optional<QByteArray> readPictureFile(const QString& path)
{
    return readRegularFile(path, maxPictureFileBytes);
}

QSize devicePixels(QSize logical, double ratio)
{
    const double by = ratio > 0 ? ratio : 1;
    const auto scaled = [by](int side) {
        constexpr double maxSide = std::numeric_limits<int>::max();
        return side > 0 ? int(std::clamp(std::round(side * by), 1.0, maxSide)) : side;
    };
    return {scaled(logical.width()), scaled(logical.height())};
}

std::optional<QImage> loadPictureForScreen(const QByteArray& bytes, QSize target, double ratio,
                                           PixelLayout layout)
{
    return decodeForScreen(target, ratio, [&](QSize size) { return decode(bytes, size, layout); });
}

std::optional<QImage> loadPictureForScreen(const QString& path, QSize target, double ratio,
                                           PixelLayout layout)
{
    auto opened = openPicture(path);
    if (!opened)
        return std::nullopt;
    return decodeOpened(*opened, target, ratio, layout);
}

FittedPicture loadFittedPicture(const QString& path,
                                const std::function<QSize(const PictureHeader&)>& targetFor,
                                double ratio, PixelLayout layout)
{
    FittedPicture fitted;
    auto opened = openPicture(path);
    if (!opened)
        return fitted;
    if (opened->jpeg) {
        fitted.header = readJpegHeader(opened->file);
        if (fitted.header) {
            const QSize target = targetFor(*fitted.header);
            if (!target.isEmpty())
                fitted.image = decodeOpened(*opened, target, ratio, layout);
        }
        return fitted;
    }
    // Opened once for both: a HEIC file is parsed once.
    DevicePicture picture(*opened->device);
    fitted.header = picture.header();
    if (fitted.header) {
        const QSize target = targetFor(*fitted.header);
        if (!target.isEmpty())
            fitted.image =
                decodeForScreen(target, ratio, [&](QSize size) { return picture.decode(size); });
    }
    return fitted;
}

QSize himetricFromPixels(QSize pixels)
{
    // Beyond this a side in hundredths of a millimetre no longer fits an int.
    const auto toHimetric = [](int px) {
        constexpr double maxSide = std::numeric_limits<int>::max() / (2540.0 / 96.0) - 1;
        return static_cast<int>(std::clamp(double(px), 0.0, maxSide) * 2540.0 / 96.0 + 0.5);
    };
    return {toHimetric(pixels.width()), toHimetric(pixels.height())};
}

std::optional<PictureHeader> readPictureHeader(const QString& path)
{
    auto opened = openPicture(path);
    if (!opened)
        return std::nullopt;
    if (opened->jpeg)
        return readJpegHeader(opened->file);
    return DevicePicture(*opened->device).header();
}

std::optional<PictureHeader> readPictureHeaderData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (looksLikeJpeg(bytes))
        return readJpegHeader(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DevicePicture(buffer).header();
}

namespace {

std::optional<PictureHeader> DevicePicture::header()
{
    if (m_head.isEmpty())
        return std::nullopt;
    if (wmf::looksLikeWmf(m_head)) {
        const auto bytes = readWhole(m_device);
        const auto himetric = bytes ? wmf::ownSizeHimetric(*bytes) : std::nullopt;
        if (!himetric || himetric->isEmpty())
            return std::nullopt;
        return PictureHeader{pixelsFromHimetric(*himetric), *himetric, true};
    }
    if (looksLikeHeif(m_head)) {
        if (!m_heif)
            return std::nullopt;
        const QSize size = m_heif->size();
        return PictureHeader{size, himetricFromPixels(size), false, m_heif->decoderBytes()};
    }
    // Read from the header by our own readers; what their decoders hold at the least.
    const auto ownHeader = [](QSize size, qint64 decoderBytes) -> std::optional<PictureHeader> {
        if (qint64(size.width()) * size.height() > maxPictureOwnPixels)
            return std::nullopt;
        return PictureHeader{size, himetricFromPixels(size), false, decoderBytes};
    };
    if (m_webp)
        return ownHeader(m_webp->pixels, webpDecoderBytes(*m_webp, QSize(1, 1)));
    if (m_iconPng || m_png)
        return m_png ? ownHeader(m_png->pixels, pngDecoderBytes(*m_png, QSize(1, 1)))
                     : std::nullopt;
    if (!bmpDataComplete(m_head, m_device.size()) || !m_device.seek(0))
        return std::nullopt;
    RasterReader raster(m_device);
    if (!raster.accepted())
        return std::nullopt;
    QImageReader& reader = raster.reader;
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        // Some readers only know the size after decoding.
        const auto image = decode({});
        if (!image)
            return std::nullopt;
        return PictureHeader{image->size(), himetricFromPixels(image->size())};
    }
    if (qint64(size.width()) * size.height() > maxPictureOwnPixels)
        return std::nullopt; // no reader decodes it, at any size
    if (hasRightAngle(reader.transformation()))
        size.transpose();
    return PictureHeader{size, himetricFromPixels(size)};
}

} // namespace

std::optional<QImage> loadPicture(const QString& path, QSize target)
{
    return loadPictureForScreen(path, target, 1);
}

std::optional<QImage> loadPictureData(const QByteArray& bytes, QSize target)
{
    return decode(bytes, target);
}

} // namespace kumi
