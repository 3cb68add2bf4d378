// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/webppicture.h"

#include "picture/picture.h"

#include <QIODevice>

#include <webp/decode.h>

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
    return qint64(out.width()) * out.height() * 4 + (header.lossless ? own * 4 : 0);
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

} // namespace kumi
