// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpegmarkers.h"

#include <algorithm>
#include <cstring>

namespace kumi {

namespace {

// The frame header keeps three bytes for each of at most 255 components after six of its own.
constexpr int maxFrameBytes = 6 + 3 * 255;
// EXIF data of more than this is no camera's: its orientation is at its start.
constexpr qsizetype maxExifBytes = 1024 * 1024;

quint8 at(QByteArrayView bytes, qsizetype i)
{
    return static_cast<quint8>(bytes[i]);
}

bool isFrameMarker(quint8 marker)
{
    // SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isRestartOrStandalone(quint8 marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

qint64 roundUp(qint64 value, qint64 multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace

bool looksLikeJpeg(QByteArrayView bytes)
{
    return bytes.size() >= 3 && at(bytes, 0) == 0xFF && at(bytes, 1) == 0xD8 &&
           at(bytes, 2) == 0xFF;
}

std::optional<JpegCost> readJpegCost(QByteArrayView bytes)
{
    JpegMarkerScanner scanner;
    scanner.feed(bytes);
    return scanner.finish();
}

void JpegMarkerScanner::fail()
{
    m_failed = true;
    m_state = State::finished;
}

void JpegMarkerScanner::feed(QByteArrayView piece)
{
    const auto* data = reinterpret_cast<const quint8*>(piece.data());
    const qsizetype size = piece.size();
    qsizetype i = 0;
    while (i < size && m_state != State::finished) {
        const quint8 byte = data[i];
        switch (m_state) {
        case State::start:
            // FF D8 and the 0xFF of the first marker.
            if (byte != (m_startSeen == 1 ? 0xD8 : 0xFF)) {
                fail();
                break;
            }
            if (++m_startSeen == 3)
                m_state = State::marker;
            ++i;
            break;
        case State::between: {
            // Garbage between segments, which libjpeg also passes over.
            const void* ff = std::memchr(data + i, 0xFF, size_t(size - i));
            if (!ff) {
                i = size;
                break;
            }
            i = static_cast<const quint8*>(ff) - data + 1;
            m_state = State::marker;
            break;
        }
        case State::marker:
            ++i;
            if (byte != 0xFF) // 0xFF again is fill before the marker
                onMarker(byte);
            break;
        case State::lengthHigh:
            m_length = byte << 8;
            m_state = State::lengthLow;
            ++i;
            break;
        case State::lengthLow:
            m_length |= byte;
            ++i;
            if (m_length < 2) {
                m_state = State::finished;
                break;
            }
            m_remaining = m_length - 2;
            m_segment.clear();
            m_state = State::segment;
            if (m_remaining == 0)
                endSegment();
            break;
        case State::segment: {
            const qsizetype take = std::min<qsizetype>(m_remaining, size - i);
            qsizetype keep = 0;
            if (isFrameMarker(m_marker) && !m_frameRead)
                keep = maxFrameBytes;
            else if (m_marker == 0xDA)
                keep = 1;
            else if (m_marker == 0xE1 && m_cost.scans == 0)
                keep = maxExifBytes;
            keep = std::clamp<qsizetype>(keep - m_segment.size(), 0, take);
            m_segment.append(reinterpret_cast<const char*>(data + i), keep);
            m_remaining -= int(take);
            i += take;
            if (m_remaining == 0)
                endSegment();
            break;
        }
        case State::entropy: {
            const void* ff = std::memchr(data + i, 0xFF, size_t(size - i));
            if (!ff) {
                i = size;
                break;
            }
            i = static_cast<const quint8*>(ff) - data + 1;
            m_state = State::entropyFF;
            break;
        }
        case State::entropyFF:
            ++i;
            // A stuffed zero and a restart marker belong to the coded data; 0xFF is fill.
            if (byte == 0x00 || (byte >= 0xD0 && byte <= 0xD7))
                m_state = State::entropy;
            else if (byte != 0xFF)
                onMarker(byte);
            break;
        case State::finished:
            break;
        }
    }
}

void JpegMarkerScanner::onMarker(quint8 marker)
{
    if (marker == 0xD9) {
        m_state = State::finished; // the end of the picture; what follows is not decoded
        return;
    }
    if (isRestartOrStandalone(marker)) {
        m_state = State::between;
        return;
    }
    m_marker = marker;
    m_state = State::lengthHigh;
}

void JpegMarkerScanner::endSegment()
{
    m_state = State::between;
    const QByteArrayView segment(m_segment);
    if (isFrameMarker(m_marker) && !m_frameRead) {
        if (segment.size() < 6)
            return fail();
        m_cost.pixels =
            QSize(at(segment, 3) << 8 | at(segment, 4), at(segment, 1) << 8 | at(segment, 2));
        const int count = at(segment, 5);
        if (count == 0 || segment.size() < 6 + 3 * qsizetype(count))
            return fail();
        for (int c = 0; c < count; ++c) {
            const quint8 sampling = at(segment, 6 + 3 * c + 1);
            m_components.push_back(
                {std::clamp(sampling >> 4, 1, 4), std::clamp(sampling & 0x0F, 1, 4)});
        }
        // Progressive frames, Huffman or arithmetic coded.
        m_progressive =
            m_marker == 0xC2 || m_marker == 0xC6 || m_marker == 0xCA || m_marker == 0xCE;
        m_frameRead = true;
    } else if (m_marker == 0xDA) {
        if (!m_frameRead)
            return fail();
        // A first scan without every component, or any progressive frame, makes libjpeg
        // keep the coefficients of the whole picture until the last scan.
        if (m_cost.scans == 0 && !segment.isEmpty())
            m_multiScan = m_progressive || at(segment, 0) < int(m_components.size());
        ++m_cost.scans;
        m_state = State::entropy;
    } else if (m_marker == 0xE1 && m_cost.scans == 0 && m_exif.size() < maxExifBytes) {
        m_exif.append(segment.first(std::min(segment.size(), maxExifBytes - m_exif.size())));
    }
}

std::optional<JpegCost> JpegMarkerScanner::finish()
{
    if (m_state == State::segment)
        endSegment(); // cut short by the end of the file
    else if (m_state == State::start)
        fail();
    m_state = State::finished;
    if (m_failed || !m_frameRead)
        return std::nullopt;
    JpegCost cost = m_cost;
    cost.components = int(m_components.size());
    if (m_multiScan) {
        // libjpeg's whole-picture coefficient buffer: every 8 x 8 block of every component,
        // the blocks of each row and column rounded up to whole sampling units, two bytes a
        // coefficient.
        int hMax = 1;
        int vMax = 1;
        for (const Component& c : m_components) {
            hMax = std::max(hMax, c.h);
            vMax = std::max(vMax, c.v);
        }
        for (const Component& c : m_components) {
            const qint64 columns = (qint64(cost.pixels.width()) * c.h + hMax - 1) / hMax;
            const qint64 rows = (qint64(cost.pixels.height()) * c.v + vMax - 1) / vMax;
            cost.coefficientBytes +=
                roundUp((columns + 7) / 8, c.h) * roundUp((rows + 7) / 8, c.v) * 64 * 2;
        }
    }
    return cost;
}

} // namespace kumi
