// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

#include <optional>
#include <vector>

namespace kumi {

// What libjpeg will do to decode a JPEG file, read from its markers alone before any
// decoder sees it.
struct JpegCost
{
    QSize pixels;                // the frame's own size, as stored (before EXIF orientation)
    int scans = 0;               // start-of-scan markers before the end of the picture
    qint64 coefficientBytes = 0; // the whole-picture buffer of a multi-scan file; 0 for one scan
    int components = 0;          // colour components of the frame (1 grey, 3 colour, 4 CMYK)
};

// True when the bytes begin as a JPEG file does.
bool looksLikeJpeg(QByteArrayView bytes);

// The cost of decoding the first picture of a JPEG file; nullopt when no frame header comes
// before its first scan.
std::optional<JpegCost> readJpegCost(QByteArrayView bytes);

// Reads the markers of a JPEG file fed in pieces of any size, as they come from a file, the
// way readJpegCost reads them all at once. Besides the cost it keeps the EXIF segments (APP1)
// that come before the first scan, where the orientation is.
class JpegMarkerScanner
{
public:
    // The next piece of the file; the first begins with the file's first byte.
    void feed(QByteArrayView piece);
    // No more bytes will change the result: the end of the picture, or a fault.
    bool finished() const { return m_state == State::finished; }
    // The first scan has begun: everything before it (frame, EXIF) is known.
    bool scanning() const { return m_cost.scans > 0; }
    // Ends the feeding (a segment cut short by the end of the file counts as it is) and gives
    // the cost of all that was fed, as readJpegCost gives it.
    std::optional<JpegCost> finish();
    // The APP1 segments before the first scan, one after the other (at most 1 MB).
    const QByteArray& exif() const { return m_exif; }

private:
    enum class State {
        start,      // the two bytes of the start of the picture
        between,    // between segments, waiting for a marker's 0xFF
        marker,     // after 0xFF: the marker's code
        lengthHigh, // the segment's length
        lengthLow,
        segment, // inside a segment
        entropy, // in a scan's coded data
        entropyFF,
        finished,
    };
    struct Component
    {
        int h = 1;
        int v = 1;
    };

    void onMarker(quint8 marker);
    void endSegment();
    void fail();

    State m_state = State::start;
    int m_startSeen = 0;
    bool m_failed = false;
    bool m_frameRead = false;
    bool m_progressive = false;
    bool m_multiScan = false;
    quint8 m_marker = 0;
    int m_length = 0;
    int m_remaining = 0;
    QByteArray m_segment; // the part of the current segment kept (frame, scan, EXIF)
    QByteArray m_exif;
    std::vector<Component> m_components;
    JpegCost m_cost;
};

} // namespace kumi
