// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/photoexif.h"

#include "picture/heifpicture.h"
#include "picture/picture.h"
#include "picture/regularfile.h"

#include <QFile>

#include <libexif/exif-data.h>

#include <cmath>
#include <memory>

namespace kumi {

namespace {

// The six bytes every EXIF block starts with. asBlock adds them to raw TIFF data, and
// parseExifBlock turns away a block that lacks them.
const QByteArray exifHeader("Exif\0\0", 6);

// Segments, chunks or boxes walked before the EXIF block at most: far more than any picture
// file has before it, few enough that a file of nothing but empty chunks is walked at once.
constexpr int maxWalkedParts = 100'000;

// Lets a unique_ptr drop libexif's reference on each return path of parseExifBlock.
struct ExifDataFree
{
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

QString asciiText(const ExifEntry* entry)
{
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return {};
    // Built from the entry's whole size, so text without a closing zero byte is still read; the
    // zero, when present, ends it below.
    QByteArray bytes(reinterpret_cast<const char*>(entry->data), qsizetype(entry->size));
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // Text that is not valid UTF-8 is read again as Latin-1. Leading, trailing and repeated
    // whitespace is then collapsed by simplified().
    QString text = QString::fromUtf8(bytes);
    // Makers that write another code than UTF-8 keep at least their Latin letters.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    return text.simplified();
}

// The first value of a rational or whole-number entry; 0 when there is none.
double firstNumber(const ExifEntry* entry, ExifByteOrder order)
{
    if (!entry || !entry->data || entry->components < 1)
        return 0;
    // The size of one value of the entry's format. Checking it against the entry's size keeps the
    // read inside the data. A zero denominator gives 0, never infinity. A rational 1/250 gives
    // 0.004.
    const unsigned width = exif_format_get_size(entry->format);
    if (width == 0 || entry->size < width)
        return 0;
    switch (entry->format) {
    case EXIF_FORMAT_RATIONAL: {
        const ExifRational r = exif_get_rational(entry->data, order);
        return r.denominator == 0 ? 0 : double(r.numerator) / r.denominator;
    }
    case EXIF_FORMAT_SRATIONAL: {
        const ExifSRational r = exif_get_srational(entry->data, order);
        return r.denominator == 0 ? 0 : double(r.numerator) / r.denominator;
    }
    case EXIF_FORMAT_SHORT:
        return exif_get_short(entry->data, order);
    case EXIF_FORMAT_LONG:
        return exif_get_long(entry->data, order);
    default:
        return 0;
    }
}

QDateTime exifDateTime(const QString& text)
{
    // "2024:03:05 09:07:03"; some writers put dashes in the date.
    QString written = text.left(19);
    // Only a text of the full 19 characters has positions 4 and 7 forced to colons. Shorter text
    // is left as it is and fails the parse, giving an invalid date.
    if (written.size() == 19) {
        written[4] = QLatin1Char(':');
        written[7] = QLatin1Char(':');
    }
    QDateTime when = QDateTime::fromString(written, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return when.isValid() ? when : QDateTime();
}

// A positive finite value, else 0: damaged data gives no part of a caption.
double sane(double value)
{
    // The upper bound drops absurd values, such as a rational with a huge numerator over 1.
    return std::isfinite(value) && value > 0 && value < 1e6 ? value : 0;
}

QString trimmed(double value, int decimals)
{
    // Zeros are chopped only when there is a decimal point, so a whole number keeps its own zeros.
    // trimmed(5.60, 1) gives "5.6", and trimmed(35.0, 1) gives "35" after the bare point is
    // chopped.
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

std::optional<QByteArray> readAt(QIODevice& device, qint64 at, qint64 bytes)
{
    // Reading fewer bytes than asked, as at the end of the file, gives nullopt. This ends every
    // walk below at the file's end.
    if (at < 0 || bytes < 0 || !device.seek(at))
        return std::nullopt;
    QByteArray data = device.read(bytes);
    if (data.size() != bytes)
        return std::nullopt;
    return data;
}

quint32 bigEndian(const QByteArray& b, int at)
{
    // Callers pass the 8-byte heads from readAt, so the four bytes from `at` lie inside `b`.
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 |
           quint32(quint8(b[at + 2])) << 8 | quint8(b[at + 3]);
}

quint32 littleEndian(const QByteArray& b, int at)
{
    return quint32(quint8(b[at + 3])) << 24 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 1])) << 8 | quint8(b[at]);
}

// Raw TIFF data, or data that already begins with the EXIF header, as an EXIF block.
QByteArray asBlock(QByteArray data)
{
    // The header counts toward the limit, so no block is ever longer than parseExifBlock looks at.
    if (!data.startsWith(exifHeader))
        data.prepend(exifHeader);
    data.truncate(maxExifBlockBytes);
    return data;
}

QByteArray jpegExif(QIODevice& device)
{
    // Starts past the two bytes of the start of the picture. Each step reads 0xFF, the marker code
    // and two length bytes.
    qint64 at = 2;
    for (int part = 0; part < maxWalkedParts; ++part) {
        const std::optional<QByteArray> head = readAt(device, at, 4);
        if (!head || quint8((*head)[0]) != 0xFF)
            return {};
        const quint8 marker = quint8((*head)[1]);
        if (marker == 0xFF) { // fill byte
            // One byte on, so the next read begins at the following 0xFF.
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the first scan, or the end
            return {};
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            // Restart and standalone markers have no length: only their two bytes are passed.
            at += 2;
            continue;
        }
        const int length = quint8((*head)[2]) << 8 | quint8((*head)[3]);
        if (length < 2)
            return {};
        // The length counts its own two bytes. Eight bytes at least leave room for the six-byte
        // EXIF header. An APP1 segment without that header is passed over like any other segment.
        if (marker == 0xE1 && length >= 2 + 6) {
            const std::optional<QByteArray> segment = readAt(device, at + 4, length - 2);
            if (segment && segment->startsWith(exifHeader))
                return asBlock(*segment);
        }
        // The next segment begins past the marker (2 bytes) and the whole length.
        at += 2 + length;
    }
    return {};
}

QByteArray pngExif(QIODevice& device)
{
    // Starts past the 8-byte PNG signature. A chunk is a big-endian length, a four-letter type,
    // its data and a 4-byte CRC, so the next chunk lies 12 + length on.
    qint64 at = 8;
    for (int part = 0; part < maxWalkedParts; ++part) {
        const std::optional<QByteArray> head = readAt(device, at, 8);
        if (!head)
            return {};
        const quint32 length = bigEndian(*head, 0);
        const QByteArray type = head->mid(4, 4);
        if (length > 0x7FFFFFFFu || type == "IEND")
            return {};
        if (type == "eXIf") {
            const std::optional<QByteArray> data =
                readAt(device, at + 8, std::min<qint64>(length, maxExifBlockBytes));
            return data ? asBlock(*data) : QByteArray();
        }
        at += 12 + qint64(length);
    }
    return {};
}

QByteArray webpExif(QIODevice& device)
{
    // Starts past "RIFF", the RIFF size and "WEBP". A chunk is a four-letter code, a little-endian
    // length and data padded to an even size. A length of 5 puts the next chunk 8 + 5 + 1 = 14
    // bytes on.
    qint64 at = 12;
    for (int part = 0; part < maxWalkedParts; ++part) {
        const std::optional<QByteArray> head = readAt(device, at, 8);
        if (!head)
            return {};
        const quint32 length = littleEndian(*head, 4);
        if (head->startsWith("EXIF")) {
            const std::optional<QByteArray> data =
                readAt(device, at + 8, std::min<qint64>(length, maxExifBlockBytes));
            return data ? asBlock(*data) : QByteArray();
        }
        at += 8 + qint64(length) + (length & 1);
    }
    return {};
}

} // namespace

PhotoExif parseExifBlock(QByteArrayView block)
{
    PhotoExif exif;
    // 14 bytes is the 6-byte EXIF header plus the 8-byte TIFF header at the least.
    if (block.size() < 14 || !block.startsWith(QByteArrayView(exifHeader)))
        return exif;
    std::unique_ptr<ExifData, ExifDataFree> data(exif_data_new());
    if (!data)
        return exif;
    // Read as it is: libexif would otherwise add the entries the standard asks for.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(block.data()),
                        unsigned(std::min(block.size(), maxExifBlockBytes)));
    // The byte order of the block's TIFF header, which every number below is read in.
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    ExifContent* main = data->ifd[EXIF_IFD_0];
    ExifContent* taken = data->ifd[EXIF_IFD_EXIF];
    // A directory the block does not have is null; every entry looked up in it is then null, and
    // its field stays empty.
    const auto entry = [](ExifContent* content, ExifTag tag) {
        return content ? exif_content_get_entry(content, tag) : nullptr;
    };
    exif.make = asciiText(entry(main, EXIF_TAG_MAKE));
    exif.model = asciiText(entry(main, EXIF_TAG_MODEL));
    exif.lens = asciiText(entry(taken, EXIF_TAG_LENS_MODEL));
    exif.taken = exifDateTime(asciiText(entry(taken, EXIF_TAG_DATE_TIME_ORIGINAL)));
    if (!exif.taken.isValid())
        exif.taken = exifDateTime(asciiText(entry(taken, EXIF_TAG_DATE_TIME_DIGITIZED)));
    exif.exposureSeconds = sane(firstNumber(entry(taken, EXIF_TAG_EXPOSURE_TIME), order));
    exif.fNumber = sane(firstNumber(entry(taken, EXIF_TAG_FNUMBER), order));
    // The first value only, its fraction dropped by the cast.
    exif.iso = int(sane(firstNumber(entry(taken, EXIF_TAG_ISO_SPEED_RATINGS), order)));
    exif.focalLength = sane(firstNumber(entry(taken, EXIF_TAG_FOCAL_LENGTH), order));
    return exif;
}

QByteArray readExifBlock(QIODevice& device)
{
    if (!device.seek(0))
        return {};
    // peek does not move the device, so each walker still seeks where it needs.
    const QByteArray head = device.peek(64);
    if (head.startsWith("\xFF\xD8"))
        return jpegExif(device);
    if (head.startsWith("II*\0") || head.startsWith(QByteArrayView("MM\0*", 4))) {
        // A TIFF file is its own EXIF data: its directories come with the header, as far
        // as an EXIF block reaches.
        const std::optional<QByteArray> start =
            device.seek(0) ? std::optional(device.read(maxExifBlockBytes - exifHeader.size()))
                           : std::nullopt;
        return start ? asBlock(*start) : QByteArray();
    }
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return pngExif(device);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return webpExif(device);
    if (looksLikeHeif(head)) {
        const std::optional<HeifPicture> heif = HeifPicture::open(device);
        return heif ? asBlock(heif->exif()) : QByteArray();
    }
    return {};
}

PhotoExif readPhotoExif(const QString& path)
{
    // File size limited as for pictures. The QFile is declared after the RegularFile and is
    // destroyed first. With DontCloseHandle, the RegularFile alone closes the handle.
    std::optional<RegularFile> regular = RegularFile::open(path, maxPictureFileBytes);
    if (!regular)
        return {};
    QFile file;
    if (!file.open(regular->handle(), QIODevice::ReadOnly, QFile::DontCloseHandle))
        return {};
    return parseExifBlock(readExifBlock(file));
}

QString cameraText(const PhotoExif& exif)
{
    if (exif.make.isEmpty())
        return exif.model;
    // The make's first word, compared without case. "Acme Optical" with the model "ACME X1" gives
    // the model alone. A model that is empty falls through to the make alone.
    const QString makeWord = exif.make.section(QLatin1Char(' '), 0, 0);
    if (exif.model.startsWith(makeWord, Qt::CaseInsensitive))
        return exif.model;
    if (exif.model.isEmpty())
        return exif.make;
    return exif.make + QLatin1Char(' ') + exif.model;
}

QString exposureText(const PhotoExif& exif)
{
    QStringList parts;
    if (exif.exposureSeconds > 0) {
        const double t = exif.exposureSeconds;
        // The nearest whole denominator, kept when 1/denominator is within 5% of t. 0.004 s gives
        // 1/250. 0.3 s rounds to 1/3 ≈ 0.333, which is off by 0.033, more than 0.015, so it is
        // written "0.3秒". Times of a second or more are written as they are.
        const double denominator = std::round(1 / t);
        if (t < 1 && denominator >= 2 && std::abs(1 / denominator - t) <= 0.05 * t)
            parts << QStringLiteral("1/%1秒").arg(denominator, 0, 'f', 0);
        else
            parts << trimmed(t, 1) + QStringLiteral("秒");
    }
    if (exif.fNumber > 0)
        parts << QStringLiteral("F") + trimmed(exif.fNumber, 1);
    if (exif.iso > 0)
        parts << QStringLiteral("ISO%1").arg(exif.iso);
    if (exif.focalLength > 0)
        parts << trimmed(exif.focalLength, 1) + QStringLiteral("mm");
    return parts.join(QLatin1Char(' '));
}

} // namespace kumi
