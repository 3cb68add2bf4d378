#include "picture/jpegmarkers.h"

#include <algorithm>
#include <vector>

namespace kumi {

namespace {

struct Component
{
    int h = 1;
    int v = 1;
};

struct Frame
{
    int width = 0;
    int height = 0;
    bool progressive = false;
    std::vector<Component> components;
};

quint8 at(QByteArrayView bytes, qsizetype i)
{
    return static_cast<quint8>(bytes[i]);
}

bool isFrameMarker(quint8 marker)
{
    // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<Frame> readFrame(QByteArrayView segment, quint8 marker)
{
    if (segment.size() < 6)
        return std::nullopt;
    Frame frame;
    frame.height = at(segment, 1) << 8 | at(segment, 2);
    frame.width = at(segment, 3) << 8 | at(segment, 4);
    const int count = at(segment, 5);
    if (count == 0 || segment.size() < 6 + 3 * qsizetype(count))
        return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const quint8 sampling = at(segment, 6 + 3 * i + 1);
        frame.components.push_back(
            {std::clamp(sampling >> 4, 1, 4), std::clamp(sampling & 0x0F, 1, 4)});
    }
    // Progressive frames, Huffman or arithmetic coded.
    frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    return frame;
}

qint64 roundUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// libjpeg's whole-picture coefficient buffer: every 8 x 8 block of every component, the
// blocks of each row and column rounded up to whole sampling units, two bytes a coefficient.
qint64 coefficientBytes(const Frame& frame)
{
    int hMax = 1;
    int vMax = 1;
    for (const Component& c : frame.components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    qint64 bytes = 0;
    for (const Component& c : frame.components) {
        const qint64 columns = (qint64(frame.width) * c.h + hMax - 1) / hMax;
        const qint64 rows = (qint64(frame.height) * c.v + vMax - 1) / vMax;
        bytes += roundUp((columns + 7) / 8, c.h) * roundUp((rows + 7) / 8, c.v) * 64 * 2;
    }
    return bytes;
}

// The index just past the entropy-coded data that starts at `from`: the next marker that is
// neither a stuffed zero, a restart marker nor fill.
qsizetype skipEntropyData(QByteArrayView bytes, qsizetype from)
{
    qsizetype i = from;
    while (true) {
        const qsizetype ff = bytes.indexOf('\xFF', i);
        if (ff < 0 || ff + 1 >= bytes.size())
            return bytes.size();
        const quint8 next = at(bytes, ff + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
            i = ff + 1;
            continue;
        }
        return ff;
    }
}

} // namespace

bool looksLikeJpeg(QByteArrayView bytes)
{
    return bytes.size() >= 3 && at(bytes, 0) == 0xFF && at(bytes, 1) == 0xD8 &&
           at(bytes, 2) == 0xFF;
}

std::optional<JpegCost> readJpegCost(QByteArrayView bytes)
{
    if (!looksLikeJpeg(bytes))
        return std::nullopt;
    std::optional<Frame> frame;
    JpegCost cost;
    bool multiScan = false;
    qsizetype i = 2;
    while (i + 1 < bytes.size()) {
        if (at(bytes, i) != 0xFF) {
            ++i; // garbage between segments, which libjpeg also passes over
            continue;
        }
        const quint8 marker = at(bytes, i + 1);
        i += 2;
        if (marker == 0xFF) {
            --i; // fill before a marker
            continue;
        }
        if (marker == 0xD9)
            break; // the end of the picture; what follows is not decoded
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (i + 2 > bytes.size())
            break;
        const qsizetype length = at(bytes, i) << 8 | at(bytes, i + 1);
        if (length < 2)
            break;
        const QByteArrayView segment =
            bytes.sliced(i + 2, std::min(length - 2, bytes.size() - i - 2));
        i += length;
        if (isFrameMarker(marker) && !frame) {
            frame = readFrame(segment, marker);
            if (!frame)
                return std::nullopt;
        } else if (marker == 0xDA) {
            if (!frame)
                return std::nullopt;
            // A first scan without every component, or any progressive frame, makes libjpeg
            // keep the coefficients of the whole picture until the last scan.
            if (cost.scans == 0 && !segment.isEmpty())
                multiScan = frame->progressive || at(segment, 0) < int(frame->components.size());
            ++cost.scans;
            i = skipEntropyData(bytes, std::min(i, bytes.size()));
        }
    }
    if (!frame)
        return std::nullopt;
    cost.pixels = QSize(frame->width, frame->height);
    if (multiScan)
        cost.coefficientBytes = coefficientBytes(*frame);
    return cost;
}

} // namespace kumi
