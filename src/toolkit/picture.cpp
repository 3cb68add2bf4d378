/*
 * Turns picture files or bytes into QImages and reads their sizes. Metafiles go to the wmf player,
 * HEIF data to the HEIF decoder, and everything else to QImageReader, limited to a fixed list of
 * formats. Before decoding it refuses files above 512 MiB, pictures above 200 million pixels and
 * uncompressed bitmaps whose rows run past the end of the data. With a valid, non-empty target
 * size the result has exactly that size; otherwise the picture keeps its own size. Sizes are given
 * both in pixels and in himetric units (hundredths of a millimetre), converted at 96 pixels per
 * inch.
 */
#include "toolkit/picture.h"

#include "toolkit/heifpicture.h"
#include "toolkit/wmf/wmf.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstdint>

namespace kumi {

namespace {

// Nothing a user lays on a sheet needs more than this many pixels decoded at once.
constexpr qint64 maxDecodedPixels = 200'000'000;
// readPictureFile refuses any file larger than 512 MiB before reading it.
constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;

// These are format names as QImageReader reports them, and the reader takes them from the content,
// so a misleading file suffix does not matter. An empty or unknown format is refused.
bool isAcceptedFormat(const QByteArray& format)
{
    return format == "jpeg" || format == "jpg" || format == "bmp" || format == "ico" ||
           format == "cur" || format == "gif" || format == "png" || format == "tiff" ||
           format == "tif" || format == "webp";
}

// Qt's BMP reader returns a black-filled picture without error for a file cut short:
// refuse an uncompressed bitmap whose pixel rows are not all in the file.
bool bmpDataComplete(const QByteArray& bytes)
{
    // 26 bytes hold the 14-byte file header and the smallest, 12-byte, info header.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return true; // not ours to judge; the reader decides
    const auto u32 = [&](int at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
    };
    const auto u16 = [&](int at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
    };
    // Pixel data start at offset 10, the info header size is at offset 14, and the info header's
    // fields begin at offset 18.
    const quint32 offBits = u32(10);
    const quint32 headerSize = u32(14);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitCount = 0;
    quint32 compression = 0;
    // A 12-byte header holds 16-bit width, height and bit count. A header of 40 bytes or more
    // holds signed 32-bit width and height, the bit count at offset 28 and the compression at 30.
    // Any other header size is left to the reader.
    if (headerSize == 12) {
        if (bytes.size() < 26)
            return false;
        width = u16(18);
        height = u16(20);
        bitCount = u16(24);
    } else if (headerSize >= 40) {
        if (bytes.size() < 14 + 40)
            return false;
        width = static_cast<qint32>(u32(18));
        height = static_cast<qint32>(u32(22));
        bitCount = u16(28);
        compression = u32(30);
    } else {
        return true;
    }
    // Only these three compression values have rows of a fixed size that can be checked against
    // the file length.
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // run-length data has no fixed size; the reader checks it
    if (width <= 0 || bitCount == 0 || bitCount > 32)
        return true;
    // A negative height marks rows stored top-down; the number of rows is the same.
    if (height < 0)
        height = -height;
    // Each row is padded to a multiple of 4 bytes. For example, width 3 at 24 bits gives
    // (72+31)/32 = 3 words, or 12 bytes per row, so 2 rows starting at offset 54 need 78 bytes.
    const qint64 stride = ((width * bitCount + 31) / 32) * 4;
    const qint64 needed = static_cast<qint64>(offBits) + stride * height;
    return needed <= bytes.size();
}

bool hasRightAngle(QImageIOHandler::Transformations t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// Uses 2540 himetric per inch at 96 pixels per inch, rounds, and keeps at least 1 pixel; e.g. 2540
// himetric gives 96 pixels and 5 gives 1.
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
    // A valid, non-empty target wins over the metafile's own size, and the pixel limit is checked
    // before anything is rendered.
    const QSize size = target.isValid() && !target.isEmpty() ? target : pixelsFromHimetric(*own);
    if (static_cast<qint64>(size.width()) * size.height() > maxDecodedPixels)
        return std::nullopt;
    return wmf::render(bytes, size);
}

std::optional<QImage> decode(const QByteArray& bytes, QSize target)
{
    // WMF and HEIF data are recognised first because neither the bitmap check nor the format list
    // below accepts them.
    if (wmf::looksLikeWmf(bytes))
        return decodeMetafile(bytes, target);
    if (looksLikeHeif(bytes))
        return decodeHeif(bytes, target, maxDecodedPixels);
    if (bytes.isEmpty() || !bmpDataComplete(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (!isAcceptedFormat(reader.format()))
        return std::nullopt;
    const QSize own = reader.size();
    // Refuses a picture by the size in its header, before any pixels are decoded.
    if (own.isValid() && static_cast<qint64>(own.width()) * own.height() > maxDecodedPixels)
        return std::nullopt;
    // The target is given upright. When the picture must be turned by a right angle, the request
    // is swapped: for a 200x100 target, the stored picture is asked for at 100x200 and comes out
    // 200x100 after turning.
    if (target.isValid() && !target.isEmpty()) {
        // The scaled size applies before the orientation is turned upright.
        const bool turned = hasRightAngle(reader.transformation());
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Some readers ignore setScaledSize, so the image is scaled again afterwards, ignoring aspect
    // ratio, so that the result always matches the target exactly.
    if (target.isValid() && !target.isEmpty() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

std::optional<QByteArray> readPictureFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened is refused in the same way as one that is too large; otherwise
    // the whole file is read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return std::nullopt;
    return file.readAll();
}

QSize himetricFromPixels(QSize pixels)
{
    // This is the reverse of pixelsFromHimetric, without the minimum of 1; e.g. 96 pixels give
    // 2540.
    const auto toHimetric = [](int px) { return static_cast<int>(px * 2540.0 / 96.0 + 0.5); };
    return {toHimetric(pixels.width()), toHimetric(pixels.height())};
}

std::optional<PictureHeader> readPictureHeader(const QString& path)
{
    const auto bytes = readPictureFile(path);
    if (!bytes)
        return std::nullopt;
    return readPictureHeaderData(*bytes);
}

std::optional<PictureHeader> readPictureHeaderData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (wmf::looksLikeWmf(bytes)) {
        const auto himetric = wmf::ownSizeHimetric(bytes);
        if (!himetric || himetric->isEmpty())
            return std::nullopt;
        // Metafiles report their own himetric size and set the third field to true; the other
        // branches leave that field at its default and derive himetric from pixels.
        return PictureHeader{pixelsFromHimetric(*himetric), *himetric, true};
    }
    if (looksLikeHeif(bytes)) {
        const auto size = heifSize(bytes);
        if (!size)
            return std::nullopt;
        return PictureHeader{*size, himetricFromPixels(*size)};
    }
    if (!bmpDataComplete(bytes))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (!isAcceptedFormat(reader.format()))
        return std::nullopt;
    QSize size = reader.size();
    // The fallback decode has no target, so the size it reports is the picture's own size, already
    // turned upright.
    if (!size.isValid() || size.isEmpty()) {
        // Some readers only know the size after decoding.
        const auto image = decode(bytes, {});
        if (!image)
            return std::nullopt;
        return PictureHeader{image->size(), himetricFromPixels(image->size())};
    }
    // The size is reported upright: a 4000x3000 picture stored with a quarter turn reports
    // 3000x4000.
    if (hasRightAngle(reader.transformation()))
        size.transpose();
    return PictureHeader{size, himetricFromPixels(size)};
}

std::optional<QImage> loadPicture(const QString& path, QSize target)
{
    const auto bytes = readPictureFile(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, target);
}

std::optional<QImage> loadPictureData(const QByteArray& bytes, QSize target)
{
    return decode(bytes, target);
}

} // namespace kumi
