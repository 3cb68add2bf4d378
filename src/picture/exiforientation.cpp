// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/exiforientation.h"

#include <QTransform>
#include <QtEndian>

#include <optional>

namespace kumi {

namespace {

// Bounds the walk along the chain of image directories, on top of the forward-only rule.
constexpr int maxDirectories = 10;
constexpr qsizetype tiffStart = 6; // after "Exif\0\0"

// Reads the TIFF structure in the byte order its header names; every read past the end is
// nullopt.
class TiffReader
{
public:
    TiffReader(QByteArrayView bytes, bool littleEndian) : m_bytes(bytes), m_little(littleEndian) {}
    std::optional<quint16> u16(qsizetype at) const
    {
        // The negative check and `at + 2 > size` turn any offset taken from the file that falls
        // outside the bytes into nullopt.
        if (at < 0 || at + 2 > m_bytes.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.data() + at);
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_bytes.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.data() + at);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

private:
    QByteArrayView m_bytes;
    bool m_little;
};

} // namespace

int exifOrientation(QByteArrayView exif)
{
    // At least the six-byte marker and the eight-byte TIFF header: byte order, 42 and the first
    // directory's offset.
    if (exif.size() < tiffStart + 8 || !exif.startsWith(QByteArrayView("Exif\0\0", 6)))
        return 0;
    const QByteArrayView order = exif.sliced(tiffStart, 2);
    if (order != QByteArrayView("II") && order != QByteArrayView("MM"))
        return 0;
    const TiffReader tiff(exif, order == QByteArrayView("II"));
    // A value that cannot be read is nullopt, which also differs from 42 and ends here.
    if (tiff.u16(tiffStart + 2) != 0x2A)
        return 0;
    auto offset = tiff.u32(tiffStart + 4);
    qsizetype position = tiffStart + 8; // where reading stands, never to go back
    for (int n = 0; n < maxDirectories && offset; ++n) {
        const qint64 start = qint64(*offset) + tiffStart;
        // Offsets count from the TIFF header; requiring each directory to start at or after where
        // reading stands keeps a chain that points back from looping.
        if (start < position || start >= exif.size())
            return 0;
        const auto entries = tiff.u16(start);
        if (!entries)
            return 0;
        qsizetype entry = start + 2;
        // Each entry is 12 bytes: tag, type, count and a four-byte value field.
        for (int e = 0; e < *entries; ++e, entry += 12) {
            const auto tag = tiff.u16(entry);
            if (!tag)
                break;
            if (*tag != 0x0112)
                continue;
            const auto type = tiff.u16(entry + 2);
            const auto count = tiff.u32(entry + 4);
            const auto value = tiff.u16(entry + 8);
            // Only type 3 (SHORT) with a count of one is accepted; its value sits in the first two
            // bytes of the field.
            if (!type || !count || !value || *count != 1 || *type != 3 || *value < 1 || *value > 8)
                return 0;
            return *value; // the first one counts
        }
        // The next directory's offset follows the last entry; a directory cut short leaves it
        // unreadable, which returns 0.
        position = entry;
        offset = tiff.u32(entry);
        if (!offset)
            return 0;
        if (*offset == 0)
            return 0; // the last directory: no orientation
    }
    return 0;
}

bool turnsRightAngle(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QImage orientedUpright(const QImage& image, int orientation)
{
    // 2 mirrors, 3 turns half round, 4 flips, 5 flips and turns, 6 turns, 7 mirrors and
    // turns, 8 does all three (a quarter turn anticlockwise).
    const bool mirror =
        orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool flip = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
    QImage upright = mirror || flip ? image.mirrored(mirror, flip) : image;
    // QTransform's positive angle turns clockwise, since Qt's y axis points down.
    if (turnsRightAngle(orientation))
        upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

} // namespace kumi
