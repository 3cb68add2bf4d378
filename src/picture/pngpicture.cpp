// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/pngpicture.h"

#include "picture/areascale.h"
#include "picture/picture.h"

#include <QIODevice>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace kumi {

namespace {

// libpng holds a few rows of the picture at up to eight bytes a pixel: wider pictures than
// this (libpng's own default) are refused before it allocates them.
constexpr png_uint_32 maxPngWidth = 1'000'000;
// An ancillary chunk libpng would keep in memory; those the picture does not need are
// skipped where they lie, so this only bounds the palette's transparency and the like.
constexpr png_alloc_size_t maxPngChunkBytes = 8 * 1024 * 1024;
// Ancillary chunks libpng keeps at most.
constexpr png_uint_32 maxPngChunksKept = 256;

bool isTarget(QSize size)
{
    return size.isValid() && !size.isEmpty();
}

void readData(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "read failed");
}

// What libpng says of a file goes nowhere: a file it cannot read is refused with the
// program's own message for it, and a warning about one it reads tells the user nothing.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's reading state, set to give rows of 8 bits a channel in QImage's 32-bit layout.
// Each step returns false when libpng reported an error; the steps keep no C++ objects of
// their own across libpng's jump back.
class PngReading
{
public:
    explicit PngReading(QIODevice& device) : m_device(device)
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~PngReading() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    // Reads the chunks before the pixels and sets the transformations.
    bool begin()
    {
        if (!m_png || !m_info)
            return false;
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_read_fn(m_png, &m_device, readData);
        png_set_user_limits(m_png, maxPngWidth, PNG_UINT_31_MAX);
        png_set_chunk_malloc_max(m_png, maxPngChunkBytes);
        png_set_chunk_cache_max(m_png, maxPngChunksKept);
        // Text, profiles, EXIF and the rest are skipped unread (a compressed text chunk
        // may expand to any size); the palette's transparency is kept.
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_read_info(m_png, m_info);
        const int colourType = png_get_color_type(m_png, m_info);
        m_alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                  png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        if (png_get_bit_depth(m_png, m_info) == 16)
            png_set_scale_16(m_png);
        // Palettes to colours, grey of fewer bits to 8, a transparent colour to alpha.
        png_set_expand(m_png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(m_png);
        // QImage's ARGB32 is 0xAARRGGBB in the machine's order.
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(m_png);
            if (!m_alpha)
                png_set_filler(m_png, 0xff, PNG_FILLER_AFTER);
        } else if (m_alpha) {
            png_set_swap_alpha(m_png);
        } else {
            png_set_filler(m_png, 0xff, PNG_FILLER_BEFORE);
        }
        if (png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE)
            png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        m_size = QSize(int(png_get_image_width(m_png, m_info)),
                       int(png_get_image_height(m_png, m_info)));
        return png_get_rowbytes(m_png, m_info) == size_t(m_size.width()) * 4;
    }

    // The next row of a picture that is not interlaced, into `row` (four bytes a pixel).
    bool readRow(uchar* row)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_row(m_png, row, nullptr);
        return true;
    }

    // Every row, of any picture, into `rows` (one for each row of the picture).
    bool readImage(uchar** rows)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_image(m_png, rows);
        return true;
    }

    QSize size() const { return m_size; }
    bool alpha() const { return m_alpha; }

private:
    QIODevice& m_device;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    QSize m_size;
    bool m_alpha = false;
};

// Averaged with their colours weighted by their alpha, so that a clear pixel's colour does
// not bleed into its neighbours.
void premultiplyRow(uchar* row, int width)
{
    auto* pixel = reinterpret_cast<QRgb*>(row);
    for (int x = 0; x < width; ++x)
        pixel[x] = qPremultiply(pixel[x]);
}

// The picture of `own` pixels made `to` pixels (not larger either way) from its rows as
// `nextRow(row)` gives them, one after the other; a null picture when a row fails.
template <typename NextRow> QImage shrinkRows(QSize own, QSize to, bool alpha, NextRow nextRow)
{
    AreaShrinker shrinker(own, to,
                          alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (!shrinker.isValid())
        return {};
    std::vector<uchar> row(std::size_t(own.width()) * 4);
    for (int y = 0; y < own.height(); ++y) {
        if (!nextRow(row.data()))
            return {};
        if (alpha)
            premultiplyRow(row.data(), own.width());
        shrinker.addRow(row.data());
    }
    QImage image = shrinker.result();
    if (alpha)
        image.convertTo(QImage::Format_ARGB32);
    return image;
}

// The picture at `to` pixels (not larger either way than its own) as `png` reads it.
QImage readPicture(PngReading& png, bool interlaced, QSize to)
{
    const QSize own = png.size();
    const QImage::Format format = png.alpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (!interlaced && to != own)
        return shrinkRows(own, to, png.alpha(), [&png](uchar* row) { return png.readRow(row); });
    // At its own size, or interlaced (its rows come in passes over all of it): whole.
    QImage image(own, format);
    if (image.isNull())
        return {};
    std::vector<uchar*> rows(std::size_t(own.height()));
    for (int y = 0; y < own.height(); ++y)
        rows[std::size_t(y)] = image.scanLine(y);
    if (!png.readImage(rows.data()))
        return {};
    if (to == own)
        return image;
    int y = 0;
    return shrinkRows(own, to, png.alpha(), [&image, &y](uchar* row) {
        std::memcpy(row, image.constScanLine(y++), std::size_t(image.width()) * 4);
        return true;
    });
}

} // namespace

std::optional<PngHeader> readPngHeader(QByteArrayView head)
{
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < pngHeadBytes || std::memcmp(head.data(), signature, 8) != 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.data());
    const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0), bytes + 12, 17));
    if (qFromBigEndian<quint32>(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0 ||
        qFromBigEndian<quint32>(bytes + 29) != crc)
        return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    const int depth = bytes[24];
    const int colourType = bytes[25];
    const bool depthFits = [&] {
        switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case PNG_COLOR_TYPE_PALETTE:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return depth == 8 || depth == 16;
        default:
            return false;
        }
    }();
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX ||
        !depthFits || bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1)
        return std::nullopt;
    return PngHeader{QSize(int(width), int(height)), bytes[28] == 1, depth, colourType};
}

qint64 pngDecoderBytes(const PngHeader& header, QSize target)
{
    const QSize own = header.pixels;
    if (own.width() > int(maxPngWidth))
        return maxDecoderBytes + 1; // libpng's rows alone would pass its limit
    const QSize out = isTarget(target) ? target : own;
    const QSize made = out.boundedTo(own);
    const auto bytes = [](QSize size) { return qint64(size.width()) * size.height() * 4; };
    // libpng's row, the row before it and the row transformed, at up to eight bytes a pixel,
    // and our row.
    const qint64 rows = qint64(own.width()) * (3 * 8 + 4);
    return rows + bytes(made) + (made != out ? bytes(out) : 0) +
           (header.interlaced ? bytes(own) : 0);
}

std::optional<QImage> decodePng(QIODevice& device, const PngHeader& header, QSize target)
{
    const QSize own = header.pixels;
    const QSize out = isTarget(target) ? target : own;
    if (qint64(own.width()) * own.height() > maxPictureOwnPixels || !fitsPictureBudget(out) ||
        (header.interlaced && !fitsPictureBudget(own)) ||
        pngDecoderBytes(header, target) > maxDecoderBytes || !device.seek(0))
        return std::nullopt;
    PngReading png(device);
    if (!png.begin() || png.size() != own)
        return std::nullopt;
    QImage image = readPicture(png, header.interlaced, out.boundedTo(own));
    if (image.isNull())
        return std::nullopt;
    // A picture drawn larger than it is: as Qt's readers make it.
    if (image.size() != out)
        image = image.scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace kumi
