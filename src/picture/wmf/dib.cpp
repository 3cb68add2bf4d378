// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/dib.h"

#include "picture/wmf/allocationbudget.h"
#include "picture/wmf/recordreader.h"
#include "picture/wmf/wmflimits.h"

#include <bit>

namespace kumi::wmf {

namespace {

// Only these four compression values pass readHeader, each only with the bit counts it fits.
enum Compression : quint32 { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };

// The fields of a bitmap header that decoding needs, read from either the long or the short header
// form.
struct DibHeader
{
    qint64 width = 0;
    qint64 height = 0; // negative: rows stored top-down
    int bitCount = 0;
    quint32 compression = BiRgb;
    quint64 colorsUsed = 0;
    bool core = false; // the short OS/2 header with three-byte colour entries
    // Red, green and blue masks, used for 16 and 32 bit pixels.
    quint32 masks[3] = {0, 0, 0};
};

// Reads the header at the reader's position and leaves the reader at the first colour table entry.
// Returns nullopt for an unknown or truncated header, a zero or oversized side, a negative width,
// or a bit count and compression that don't go together.
std::optional<DibHeader> readHeader(RecordReader& in)
{
    DibHeader h;
    const quint32 size = in.u32();
    // The 12 byte header holds unsigned 16 bit sides, so it cannot mark rows as top-down.
    if (size == 12) {
        h.core = true;
        h.width = in.u16();
        h.height = in.u16();
        in.skip(2);
        h.bitCount = in.u16();
    } else if (size >= 40 && in.has(size - 4)) {
        h.width = in.i32();
        h.height = in.i32();
        in.skip(2);
        h.bitCount = in.u16();
        h.compression = in.u32();
        in.skip(12);
        h.colorsUsed = in.u32();
        in.skip(4);
        // A header of 52 bytes or more carries the masks itself, and any longer remainder is
        // skipped.
        if (size >= 52) {
            h.masks[0] = in.u32();
            h.masks[1] = in.u32();
            h.masks[2] = in.u32();
            in.skip(size - 52);
        } else {
            in.skip(size - 40);
            // In a shorter header, the masks for bit-field compression follow the header.
            if (h.compression == BiBitfields) {
                h.masks[0] = in.u32();
                h.masks[1] = in.u32();
                h.masks[2] = in.u32();
            }
        }
    } else {
        return std::nullopt;
    }
    if (!in.ok() || h.width <= 0 || h.height == 0 || h.width > kMaxBitmapSide ||
        std::abs(h.height) > kMaxBitmapSide)
        return std::nullopt;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        break;
    case 16:
    case 32:
        // Uncompressed 16 bit pixels default to five bits per colour (0x7C00 covers bits 10 to
        // 14). Uncompressed 32 bit pixels default to one byte per colour.
        if (h.compression == BiRgb && h.bitCount == 16) {
            h.masks[0] = 0x7C00;
            h.masks[1] = 0x03E0;
            h.masks[2] = 0x001F;
        } else if (h.compression == BiRgb) {
            h.masks[0] = 0xFF0000;
            h.masks[1] = 0x00FF00;
            h.masks[2] = 0x0000FF;
        }
        break;
    default:
        return std::nullopt;
    }
    const bool compressionFits =
        h.compression == BiRgb || (h.compression == BiRle8 && h.bitCount == 8) ||
        (h.compression == BiRle4 && h.bitCount == 4) ||
        (h.compression == BiBitfields && (h.bitCount == 16 || h.bitCount == 32));
    if (!compressionFits)
        return std::nullopt;
    return h;
}

// A colour component of a bit-field pixel, scaled to eight bits.
int component(quint32 pixel, quint32 mask)
{
    // A zero mask gives 0 without dividing by zero.
    if (mask == 0)
        return 0;
    // The field is shifted down and rescaled to 0..255 with rounding. Mask 0x7C00 gives shift 10
    // and max 31, so a field of 16 becomes (16 × 255 + 15) / 31 = 132.
    const int shift = std::countr_zero(mask);
    const quint32 value = (pixel & mask) >> shift;
    const quint32 max = mask >> shift;
    return static_cast<int>((value * 255 + max / 2) / max);
}

// Runs of run-length coded bits, clipped to the picture; codes past its edge
// are ignored rather than trusted.
void decodeRle(RecordReader& in, QImage& image, const QList<QRgb>& table, bool fourBit,
               bool topDown)
{
    const int width = image.width();
    const int height = image.height();
    int x = 0;
    int row = 0;
    // put writes only inside the image but still advances x, so runs past the right edge use up
    // their codes without writing.
    auto put = [&](int index) {
        if (x < width && row < height) {
            const int y = topDown ? row : height - 1 - row;
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = table.value(index, qRgb(0, 0, 0));
        }
        ++x;
    };
    // Decoding stops at the end of data, past the last row, or at the end-of-picture code. Pixels
    // never reached keep the fill decodeDib gave them.
    while (in.remaining() >= 2 && row < height) {
        const int count = in.u8();
        const int code = in.u8();
        // A positive count repeats the code byte. Four-bit images alternate its high and low
        // nibble, so count 5 with code 0x12 gives indices 1,2,1,2,1.
        if (count > 0) {
            for (int i = 0; i < count && x < width; ++i)
                put(fourBit ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
            continue;
        }
        if (code == 0) { // end of line
            x = 0;
            ++row;
        } else if (code == 1) { // end of picture
            return;
        } else if (code == 2) { // delta
            x += in.u8();
            row += in.u8();
        } else { // a run of literal pixels, padded to a whole word
            // A literal run reads whole bytes, padded to an even count. In a four-bit image, code
            // 5 needs 3 bytes plus one pad byte, so 4 are read.
            const int bytes = fourBit ? (code + 1) / 2 : code;
            const QByteArrayView literal = in.bytes(bytes + (bytes % 2));
            // A literal cut short by the end of data ends decoding.
            if (literal.isEmpty())
                return;
            for (int i = 0; i < code; ++i) {
                const quint8 b = static_cast<quint8>(literal[fourBit ? i / 2 : i]);
                put(fourBit ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
            }
        }
        // Holds x at the right edge after a delta or run takes it past.
        if (x > width)
            x = width;
    }
}

// Charges the budget four bytes per pixel, the size of an RGB32 pixel, before allocating. If the
// allocation fails the charge is given back.
std::optional<QImage> newImage(qint64 width, qint64 height, AllocationBudget& budget)
{
    if (!budget.take(width * height * 4))
        return std::nullopt;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) {
        budget.give(width * height * 4);
        return std::nullopt;
    }
    return image;
}

} // namespace

// Reads the header, the colour table and the pixels in that order. When given, bitsAt is the
// offset of the pixels from the start of bytes; otherwise they follow the table directly.
std::optional<QImage> decodeDib(QByteArrayView bytes, ColorUsage usage, const QList<QRgb>& palette,
                                AllocationBudget& budget, std::optional<qsizetype> bitsAt)
{
    RecordReader in(bytes);
    const std::optional<DibHeader> header = readHeader(in);
    if (!header)
        return std::nullopt;
    const DibHeader& h = *header;

    QList<QRgb> table;
    quint64 entries = h.colorsUsed;
    // With no count given, images of up to 8 bits have a full table of 2^bitCount entries, so 256
    // at 8 bits.
    if (entries == 0 && h.bitCount <= 8)
        entries = 1ULL << h.bitCount;
    const qint64 entrySize = usage == ColorUsage::PaletteIndices ? 2 : (h.core ? 3 : 4);
    // Rejects a table longer than the bytes left before reading any entry.
    if (entries > static_cast<quint64>(in.remaining() / entrySize))
        return std::nullopt;
    // Only the first 2^bitCount entries can be indexed, so further entries are read past but not
    // kept; images over 8 bits keep none.
    const qsizetype kept = h.bitCount <= 8 ? std::min<qsizetype>(entries, 1 << h.bitCount) : 0;
    table.reserve(kept);
    for (quint64 i = 0; i < entries; ++i) {
        QRgb colour;
        if (usage == ColorUsage::PaletteIndices) {
            const int index = in.u16();
            // An index outside the palette becomes a grey taken from its low byte.
            colour = palette.value(index, qRgb(index & 0xFF, index & 0xFF, index & 0xFF));
        } else {
            const int blue = in.u8();
            const int green = in.u8();
            const int red = in.u8();
            if (!h.core)
                in.skip(1);
            colour = qRgb(red, green, blue);
        }
        if (static_cast<qsizetype>(i) < kept)
            table.append(colour);
    }

    if (bitsAt) {
        // The offset must lie after the table just read and within bytes; pixel reading then
        // starts there.
        if (!in.ok() || *bitsAt < in.position() || *bitsAt > bytes.size())
            return std::nullopt;
        in = RecordReader(bytes.sliced(*bitsAt));
    }

    const bool topDown = h.height < 0;
    const qint64 width = h.width;
    const qint64 height = std::abs(h.height);
    if (h.compression == BiRle8 || h.compression == BiRle4) {
        std::optional<QImage> image = newImage(width, height, budget);
        if (!image)
            return std::nullopt;
        // Entry 0 prefills the image, so pixels the run-length codes skip show it.
        image->fill(table.value(0, qRgb(0, 0, 0)));
        decodeRle(in, *image, table, h.compression == BiRle4, topDown);
        return image;
    }

    // Rows are padded to whole 32 bit words: 10 pixels at 24 bits need 30 bytes, and (240 + 31) /
    // 32 × 4 gives 32.
    const qint64 stride = (width * h.bitCount + 31) / 32 * 4;
    // All rows must be present before the image is allocated.
    if (stride * height > in.remaining())
        return std::nullopt;
    std::optional<QImage> image = newImage(width, height, budget);
    if (!image)
        return std::nullopt;
    const QByteArrayView bits = in.bytes(stride * height);
    for (qint64 row = 0; row < height; ++row) {
        const auto* src = reinterpret_cast<const quint8*>(bits.data() + row * stride);
        auto* dst = reinterpret_cast<QRgb*>(
            image->scanLine(static_cast<int>(topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            switch (h.bitCount) {
            case 1:
                // Pixels are packed from the most significant bit, so pixel 0 is bit 7 of its
                // byte.
                dst[x] = table.value((src[x / 8] >> (7 - x % 8)) & 1, qRgb(0, 0, 0));
                break;
            case 4:
                dst[x] =
                    table.value(x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F, qRgb(0, 0, 0));
                break;
            case 8:
                dst[x] = table.value(src[x], qRgb(0, 0, 0));
                break;
            case 24:
                // Bytes are stored as blue, green, red.
                dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: {
                const int bytesPerPixel = h.bitCount / 8;
                quint32 pixel = 0;
                // Pixel bytes are assembled little-endian, so the last byte becomes the top bits.
                for (int b = bytesPerPixel - 1; b >= 0; --b)
                    pixel = pixel << 8 | src[x * bytesPerPixel + b];
                dst[x] = qRgb(component(pixel, h.masks[0]), component(pixel, h.masks[1]),
                              component(pixel, h.masks[2]));
            }
            }
        }
    }
    return image;
}

// Decodes a bitmap with its own short header giving width, height, bytes per row, planes and bits
// per pixel. Rows run top-down. One-bit pixels take one or zero; 24 and 32 bit pixels read their
// first three bytes as blue, green, red.
std::optional<QImage> decodeBitmap16(QByteArrayView bytes, QRgb zero, QRgb one,
                                     AllocationBudget& budget)
{
    RecordReader in(bytes);
    in.skip(2); // type
    const qint64 width = in.i16();
    const qint64 height = in.i16();
    const qint64 widthBytes = in.i16();
    const int planes = in.u8();
    const int bitsPixel = in.u8();
    // Each row must hold width × bitsPixel bits rounded up to whole bytes, all rows must be
    // present, and only one plane is accepted.
    if (!in.ok() || width <= 0 || height <= 0 || planes != 1 ||
        (bitsPixel != 1 && bitsPixel != 24 && bitsPixel != 32) ||
        widthBytes < (width * bitsPixel + 7) / 8 || widthBytes * height > in.remaining())
        return std::nullopt;
    std::optional<QImage> image = newImage(width, height, budget);
    if (!image)
        return std::nullopt;
    const QByteArrayView bits = in.bytes(widthBytes * height);
    for (qint64 y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const quint8*>(bits.data() + y * widthBytes);
        auto* dst = reinterpret_cast<QRgb*>(image->scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < width; ++x) {
            if (bitsPixel == 1) {
                dst[x] = (src[x / 8] >> (7 - x % 8)) & 1 ? one : zero;
            } else {
                const qint64 at = x * (bitsPixel / 8);
                dst[x] = qRgb(src[at + 2], src[at + 1], src[at]);
            }
        }
    }
    return image;
}

} // namespace kumi::wmf
