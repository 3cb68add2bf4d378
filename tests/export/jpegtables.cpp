// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegtables.h"

#include <algorithm>

namespace kumi::test {

namespace {

// The example luminance table of the JPEG standard, in natural order.
constexpr int standardLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Maps each zigzag position k to its index in natural order, as expectedLuminanceTable uses it.
constexpr int naturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The cast to unsigned char makes bytes above 127 read as 128..255 instead of negative values.
int byteAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

QList<int> luminanceTable(const QByteArray& jpeg)
{
    qsizetype at = 2; // after the start-of-image marker
    // Walks the segments one after another, each starting with 0xFF; a segment that does not start
    // with 0xFF, or too few bytes left for a marker and a length, ends the search.
    while (at + 4 <= jpeg.size() && byteAt(jpeg, at) == 0xFF) {
        const int marker = byteAt(jpeg, at + 1);
        // The big-endian length counts its own two bytes, so for FF DB 00 43 the length is 67 and
        // the segment ends 69 bytes after its 0xFF.
        const qsizetype length = byteAt(jpeg, at + 2) * 256 + byteAt(jpeg, at + 3);
        const qsizetype end = at + 2 + length;
        // Stops at start-of-scan, since entropy-coded data follows, and at a segment that runs
        // past the end of the data.
        if (marker == 0xDA || end > jpeg.size())
            break;
        if (marker == 0xDB) {
            // A table segment may hold several tables; p + 65 <= end needs room for the
            // precision-and-id byte and 64 entries.
            for (qsizetype p = at + 4; p + 65 <= end;) {
                const int precisionAndId = byteAt(jpeg, p);
                // A precision nibble of 1 means 16-bit entries, 128 bytes, which are skipped to
                // reach the next table.
                const int entries = (precisionAndId >> 4) ? 128 : 64;
                // Only an 8-bit table with id 0 is taken as the luminance table; its entries are
                // returned in file order.
                if (precisionAndId == 0) {
                    QList<int> table;
                    for (int k = 0; k < 64; ++k)
                        table.append(byteAt(jpeg, p + 1 + k));
                    return table;
                }
                p += 1 + entries;
            }
        }
        at = end;
    }
    return {};
}

QList<int> expectedLuminanceTable(int quality)
{
    quality = std::clamp(quality, 1, 100);
    // Quality 75 gives scale 50, so the first entry 16 becomes (800 + 50) / 100 = 8; quality 25
    // gives scale 200 and 32; quality 50 gives scale 100 and leaves the table as it is.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    QList<int> table;
    for (int k = 0; k < 64; ++k)
        table.append(std::clamp((standardLuminance[naturalOrder[k]] * scale + 50) / 100, 1, 255));
    return table;
}

} // namespace kumi::test
