// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/bmpbands.h"

#include <QIODevice>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace kumi {

namespace {

// The BMP file header is 14 bytes and the info header 40, so the pixel data starts at byte 54.
constexpr int fileHeaderBytes = 14;
constexpr int infoHeaderBytes = 40;
// 96 dots per inch, as the screen's pixels are.
constexpr std::uint32_t pixelsPerMetre = 3780;

// Writes `value` in little-endian order at byte offset `at`; the caller makes sure the vector is
// long enough.
template <typename T> void put(std::vector<char>& bytes, std::size_t at, T value)
{
    qToLittleEndian(value, bytes.data() + at);
}

std::vector<char> headers(QSize size, std::uint32_t imageBytes)
{
    std::vector<char> bytes(fileHeaderBytes + infoHeaderBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The total file size; the offset at byte 10 then points past both headers to the pixels.
    put<std::uint32_t>(bytes, 2, fileHeaderBytes + infoHeaderBytes + imageBytes);
    put<std::uint32_t>(bytes, 10, fileHeaderBytes + infoHeaderBytes);
    put<std::uint32_t>(bytes, 14, infoHeaderBytes);
    put<std::int32_t>(bytes, 18, size.width());
    put<std::int32_t>(bytes, 22, size.height()); // positive: rows from the bottom up
    put<std::uint16_t>(bytes, 26, 1);
    // One plane, 24 bits per pixel.
    put<std::uint16_t>(bytes, 28, 24);
    put<std::uint32_t>(bytes, 30, 0); // no compression
    put<std::uint32_t>(bytes, 34, imageBytes);
    put<std::uint32_t>(bytes, 38, pixelsPerMetre);
    put<std::uint32_t>(bytes, 42, pixelsPerMetre);
    return bytes;
}

} // namespace

bool writeBmpInBands(QIODevice& out, QSize size, int bandRows, const BandSource& source)
{
    if (size.isEmpty() || bandRows < 1)
        return false;
    // Each row is padded to a whole number of 4-byte words.
    const std::uint64_t stride = (std::uint64_t(size.width()) * 3 + 3) & ~std::uint64_t(3);
    // A width of 101 gives 303 bytes, rounded up to 304; 50 rows then need 15200 bytes.
    const std::uint64_t imageBytes = stride * std::uint64_t(size.height());
    // The sum is checked in 64 bits before narrowing, because the header fields hold only 32.
    if (imageBytes + fileHeaderBytes + infoHeaderBytes > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::vector<char> head = headers(size, std::uint32_t(imageBytes));
    if (out.write(head.data(), qint64(head.size())) != qint64(head.size()))
        return false;
    std::vector<char> row(stride, 0);
    // Bands round up: 250 rows in bands of 100 make 3 bands, the last starting at row 200 with 50
    // rows.
    const int bands = (size.height() + bandRows - 1) / bandRows;
    for (int b = bands - 1; b >= 0; --b) {
        const int top = b * bandRows;
        const int rows = std::min(bandRows, size.height() - top);
        // Converting to RGB32 gives each pixel as one QRgb, whatever format the source returns.
        const QImage band = source(top, rows).convertToFormat(QImage::Format_RGB32);
        // A band of the wrong size would shift every row after it, so writing stops.
        if (band.width() != size.width() || band.height() != rows)
            return false;
        // Rows within each band also go bottom first, continuing the file's bottom-up order.
        for (int y = rows - 1; y >= 0; --y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // BMP keeps each pixel as blue, green, red; the padding bytes at the end of the
                // row stay zero from the vector's creation.
                row[std::size_t(x) * 3] = char(qBlue(pixels[x]));
                row[std::size_t(x) * 3 + 1] = char(qGreen(pixels[x]));
                row[std::size_t(x) * 3 + 2] = char(qRed(pixels[x]));
            }
            if (out.write(row.data(), qint64(stride)) != qint64(stride))
                return false;
        }
    }
    return true;
}

} // namespace kumi
