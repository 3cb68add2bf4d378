// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/metafile.h"

#include "picture/wmf/recordreader.h"
#include "picture/wmf/wmflimits.h"

namespace kumi::wmf {

namespace {

// The placeable header is 22 bytes and opens with this key. The standard header after it is 18
// bytes, which is 9 words.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kHeaderSize = 18;
constexpr quint16 kHeaderWords = 9;

// The placeable header's checksum is the XOR of its first ten 16-bit words.
quint16 placeableChecksum(QByteArrayView header)
{
    RecordReader in(header);
    quint16 sum = 0;
    // Only the first twenty bytes are read, so the whole file can be passed. The stored checksum
    // is the eleventh word.
    for (int i = 0; i < 10; ++i)
        sum ^= in.u16();
    return sum;
}

} // namespace

std::optional<Metafile> Metafile::parse(QByteArrayView bytes)
{
    Metafile file;
    qsizetype offset = 0;
    RecordReader key(bytes);
    if (key.u32() == kPlaceableKey) {
        if (bytes.size() < kPlaceableSize)
            return std::nullopt;
        RecordReader in(bytes.first(kPlaceableSize));
        // Skips the key and the handle word to reach the box.
        in.skip(6);
        const int left = in.i16();
        const int top = in.i16();
        const int right = in.i16();
        const int bottom = in.i16();
        const int inch = in.u16();
        in.skip(4);
        const quint16 checksum = in.u16();
        // When this check fails, the 22 bytes are still skipped, but box() stays empty and
        // unitsPerInch() stays 0.
        if (checksum == placeableChecksum(bytes) && inch > 0 && left != right && top != bottom) {
            file.m_box = QRect(std::min(left, right), std::min(top, bottom), std::abs(right - left),
                               std::abs(bottom - top));
            file.m_unitsPerInch = inch;
        }
        offset = kPlaceableSize;
    }
    if (bytes.size() - offset < kHeaderSize)
        return std::nullopt;
    RecordReader header(bytes.sliced(offset, kHeaderSize));
    const quint16 type = header.u16();
    const quint16 headerWords = header.u16();
    header.skip(2 + 4); // version, size: writers disagree on what the size counts
    file.m_objectCount = header.u16();
    // Only types 1 and 2 are taken, and only with a nine-word header.
    if ((type != 1 && type != 2) || headerWords != kHeaderWords)
        return std::nullopt;

    qsizetype pos = offset + kHeaderSize;
    bool sawEnd = false;
    // Each record header is six bytes: a 32-bit size counted in 16-bit words, then a 16-bit
    // function.
    while (bytes.size() - pos >= 6) {
        RecordReader in(bytes.sliced(pos, 6));
        const quint32 words = in.u32();
        const quint16 function = in.u16();
        // One such record rejects the whole file, because walking on would never advance pos past
        // it.
        if (words < 3)
            return std::nullopt; // a record cannot be shorter than its own header
        // The comparison is done in 64 bits so a huge word count cannot overflow. With 100 bytes
        // left, 60 words (120 bytes) stops the walk and marks the file truncated.
        if (words > static_cast<quint64>(bytes.size() - pos) / 2) {
            file.m_truncated = true;
            break;
        }
        // The end record is not stored. Anything after it is ignored.
        if (function == 0) {
            sawEnd = true;
            break;
        }
        // Past kMaxRecords, the rest of the file is dropped as if it were cut short.
        if (file.m_records.size() >= static_cast<size_t>(kMaxRecords)) {
            file.m_truncated = true;
            break;
        }
        const qsizetype size = static_cast<qsizetype>(words) * 2;
        // params views into `bytes`, so the caller's buffer must outlive this Metafile.
        file.m_records.push_back({function, bytes.sliced(pos + 6, size - 6)});
        pos += size;
    }
    if (!sawEnd)
        file.m_truncated = true;
    // A file with records but no end record is still returned, flagged as truncated. Only a file
    // with neither is rejected.
    if (file.m_records.empty() && !sawEnd)
        return std::nullopt;
    return file;
}

} // namespace kumi::wmf
