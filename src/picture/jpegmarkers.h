#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace kumi {

// What libjpeg will do to decode a JPEG file, read from its markers alone before any
// decoder sees it.
struct JpegCost
{
    QSize pixels;                // the frame's own size, as stored (before EXIF orientation)
    int scans = 0;               // start-of-scan markers before the end of the picture
    qint64 coefficientBytes = 0; // the whole-picture buffer of a multi-scan file; 0 for one scan
};

// True when the bytes begin as a JPEG file does.
bool looksLikeJpeg(QByteArrayView bytes);

// The cost of decoding the first picture of a JPEG file; nullopt when no frame header comes
// before its first scan.
std::optional<JpegCost> readJpegCost(QByteArrayView bytes);

} // namespace kumi
