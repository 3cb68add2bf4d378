// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/webppicture.h"

#include "picture/picture.h"
#include "picture/spliceddevice.h"

#include <QIODevice>
#include <QPainter>
#include <QRect>
#include <QtEndian>

#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace kumi {

namespace {

struct DecoderDeleter
{
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

bool isTarget(QSize size)
{
    return size.isValid() && !size.isEmpty();
}

quint32 littleEndian24(const char* bytes)
{
    return quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 |
           quint32(quint8(bytes[2])) << 16;
}

// A chunk of a RIFF file: its kind and where its payload lies in the file.
struct Chunk
{
    QByteArray kind;
    qint64 payload = 0;
    qint64 size = 0;

    // Where the next chunk starts: payloads are padded to an even size.
    qint64 next() const { return payload + size + (size & 1); }
};

// The chunk at `at`, whose payload ends by `end`; nullopt past the end or for a damaged one.
std::optional<Chunk> chunkAt(QIODevice& device, qint64 at, qint64 end)
{
    if (at < 0 || at + 8 > end || !device.seek(at))
        return std::nullopt;
    const QByteArray head = device.read(8);
    if (head.size() != 8)
        return std::nullopt;
    const qint64 size = qFromLittleEndian<quint32>(head.constData() + 4);
    if (size > end - at - 8)
        return std::nullopt;
    return Chunk{head.left(4), at + 8, size};
}

// More chunks than any writer puts before the first frame, or inside one, mean a damaged
// file: the walk ends there instead of reading it all.
constexpr int maxChunksWalked = 64;

// The first frame of an animation: its place on the canvas in pixels and the file's bytes
// of its picture (an optional alpha chunk and the VP8 or VP8L chunk, in a row).
struct FirstFrame
{
    QRect place;
    qint64 start = 0;
    qint64 end = 0;
    bool alphaChunk = false;
};

std::optional<FirstFrame> findFirstFrame(QIODevice& device, QSize canvas)
{
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray riff = device.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WEBP")
        return std::nullopt;
    const qint64 end =
        std::min(device.size(), qint64(qFromLittleEndian<quint32>(riff.constData() + 4)) + 8);
    qint64 at = 12;
    for (int i = 0; i < maxChunksWalked; ++i) {
        const std::optional<Chunk> chunk = chunkAt(device, at, end);
        if (!chunk)
            return std::nullopt;
        at = chunk->next();
        if (chunk->kind != "ANMF")
            continue;
        const QByteArray frame = device.read(16);
        if (chunk->size < 16 || frame.size() != 16)
            return std::nullopt;
        const QRect place(int(littleEndian24(frame.constData())) * 2,
                          int(littleEndian24(frame.constData() + 3)) * 2,
                          int(littleEndian24(frame.constData() + 6)) + 1,
                          int(littleEndian24(frame.constData() + 9)) + 1);
        if (!QRect(QPoint(0, 0), canvas).contains(place))
            return std::nullopt;
        FirstFrame first{place, -1, -1, false};
        const qint64 frameEnd = chunk->payload + chunk->size;
        qint64 inner = chunk->payload + 16;
        for (int j = 0; j < maxChunksWalked; ++j) {
            const std::optional<Chunk> part = chunkAt(device, inner, frameEnd);
            if (!part)
                return std::nullopt;
            if (part->kind == "ALPH" && first.start < 0) {
                first.start = inner;
                first.alphaChunk = true;
            } else if (part->kind == "VP8 " || part->kind == "VP8L") {
                if (first.start < 0)
                    first.start = inner;
                first.end = std::min(part->next(), frameEnd);
                return first;
            }
            inner = part->next();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QByteArray littleEndianBytes(quint32 value, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// The first bytes of a still WebP file whose picture is the frame's: an extended header
// that says the frame has an alpha chunk, when it has one.
QByteArray stillHead(const FirstFrame& frame)
{
    QByteArray extended;
    if (frame.alphaChunk) {
        extended = QByteArray("VP8X") + littleEndianBytes(10, 4) + littleEndianBytes(0x10, 4) +
                   littleEndianBytes(quint32(frame.place.width() - 1), 3) +
                   littleEndianBytes(quint32(frame.place.height() - 1), 3);
    }
    const qint64 riffSize = 4 + extended.size() + (frame.end - frame.start);
    return QByteArray("RIFF") + littleEndianBytes(quint32(riffSize), 4) + "WEBP" + extended;
}

// Where the frame lands on the canvas drawn at `out` pixels.
QRect scaledPlace(QRect place, QSize canvas, QSize out)
{
    const auto scaled = [](int at, int whole, int drawn) {
        return int(std::lround(double(at) * drawn / whole));
    };
    const int left = scaled(place.left(), canvas.width(), out.width());
    const int top = scaled(place.top(), canvas.height(), out.height());
    const int right = scaled(place.left() + place.width(), canvas.width(), out.width());
    const int bottom = scaled(place.top() + place.height(), canvas.height(), out.height());
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top))
        .intersected(QRect(QPoint(0, 0), out));
}

} // namespace

std::optional<WebpHeader> readWebpHeader(QByteArrayView head)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(head.data()), size_t(head.size()),
                        &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0)
        return std::nullopt;
    return WebpHeader{QSize(features.width, features.height), features.has_alpha != 0,
                      features.format == 2, features.has_animation != 0};
}

qint64 webpDecoderBytes(const WebpHeader& header, QSize target)
{
    const QSize out = isTarget(target) ? target : header.pixels;
    const qint64 own = qint64(header.pixels.width()) * header.pixels.height();
    // An animation's first frame may be lossless and as large as its canvas, and is drawn
    // onto a canvas of our own.
    const bool whole = header.lossless || header.animated;
    return qint64(out.width()) * out.height() * (header.animated ? 8 : 4) + (whole ? own * 4 : 0);
}

std::optional<QImage> decodeWebp(QIODevice& device, const WebpHeader& header, QSize target)
{
    if (!device.seek(0) || header.animated ||
        qint64(header.pixels.width()) * header.pixels.height() > maxPictureOwnPixels ||
        webpDecoderBytes(header, target) > maxDecoderBytes)
        return std::nullopt;
    const QSize out = isTarget(target) ? target : header.pixels;
    if (!fitsPictureBudget(out))
        return std::nullopt;
    QImage image(out, header.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(0);

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::nullopt;
    if (out != header.pixels) {
        config.options.use_scaling = 1;
        config.options.scaled_width = out.width();
        config.options.scaled_height = out.height();
    }
    // Straight into our picture: BGRA bytes are QImage's ARGB32 on a little-endian machine.
    config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const std::unique_ptr<WebPIDecoder, DecoderDeleter> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder)
        return std::nullopt;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    while (true) {
        const qint64 got = device.read(piece.data(), piece.size());
        if (got <= 0)
            return std::nullopt; // ended (or failed) before the picture did
        const VP8StatusCode status = WebPIAppend(
            decoder.get(), reinterpret_cast<const uint8_t*>(piece.constData()), size_t(got));
        if (status == VP8_STATUS_OK)
            return image;
        if (status != VP8_STATUS_SUSPENDED)
            return std::nullopt;
    }
}

std::optional<QImage> decodeWebpAnimation(QIODevice& device, const WebpHeader& header, QSize target)
{
    const QSize canvas = header.pixels;
    const QSize out = isTarget(target) ? target : canvas;
    if (!header.animated || qint64(canvas.width()) * canvas.height() > maxPictureOwnPixels ||
        webpDecoderBytes(header, target) > maxDecoderBytes || !fitsPictureBudget(out))
        return std::nullopt;
    const std::optional<FirstFrame> frame = findFirstFrame(device, canvas);
    if (!frame)
        return std::nullopt;
    SplicedDevice still(stillHead(*frame), device, frame->start, frame->end - frame->start);
    if (!still.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<WebpHeader> frameHeader = readWebpHeader(still.peek(webpHeadBytes));
    if (!frameHeader || frameHeader->animated || frameHeader->pixels != frame->place.size())
        return std::nullopt;
    const QRect place = scaledPlace(frame->place, canvas, out);
    const std::optional<QImage> picture = decodeWebp(still, *frameHeader, place.size());
    if (!picture)
        return std::nullopt;
    // The first frame is drawn on a clear canvas, as a viewer of the animation shows it.
    if (place == QRect(QPoint(0, 0), out))
        return picture;
    QImage drawn(out, QImage::Format_ARGB32);
    if (drawn.isNull())
        return std::nullopt;
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(place.topLeft(), *picture);
    return drawn;
}

} // namespace kumi
