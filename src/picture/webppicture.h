// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace kumi {

// WebP pictures through libwebp, decoded straight to the size they are drawn at: a still
// picture, or the first frame of an animation.

// What a WebP file's first bytes (a few dozen) say about its picture.
struct WebpHeader
{
    QSize pixels;
    bool alpha = false;
    bool lossless = false;
    bool animated = false;
};

// How many of a file's first bytes readWebpHeader needs at most: its size comes after the
// optional chunks before the picture (a colour profile of some kilobytes).
inline constexpr qint64 webpHeadBytes = 64 * 1024;

// nullopt when the bytes are no WebP file libwebp knows or are cut before its size.
std::optional<WebpHeader> readWebpHeader(QByteArrayView head);

// Bytes libwebp and we hold at once decoding the picture of `header` to `target` pixels
// (empty: its own size): a lossless picture is decoded whole, four bytes a pixel, whatever the
// size asked; a lossy one a few rows of blocks at a time, straight into our picture.
qint64 webpDecoderBytes(const WebpHeader& header, QSize target);

// Decodes the still WebP picture of `header` read from `device` (open for reading; read from
// its start in pieces) at `target` pixels, or at its own size without one, as QImage::Format_ARGB32
// with alpha, Format_RGB32 without. nullopt for an animation, a damaged file, or a picture whose
// decode would pass maxDecoderBytes.
std::optional<QImage> decodeWebp(QIODevice& device, const WebpHeader& header, QSize target);

// Decodes the first frame of the animation of `header` read from `device` (its chunks are
// walked to the first frame, whose bytes alone are read) at `target` pixels for the whole
// canvas, or at the canvas's own size without one: the frame in its place on a clear canvas,
// as QImage::Format_ARGB32 (or the frame's own format when it fills the canvas). nullopt
// for a still picture, a damaged file, or a decode that would pass maxDecoderBytes.
std::optional<QImage> decodeWebpAnimation(QIODevice& device, const WebpHeader& header,
                                          QSize target);

} // namespace kumi
