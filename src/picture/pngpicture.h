// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace kumi {

// PNG pictures through libpng, decoded row by row straight to the size they are drawn at.
// Nothing libpng says of a file reaches standard error: a file it cannot read is refused.

// What a PNG file's header chunk says of its picture.
struct PngHeader
{
    QSize pixels;
    bool interlaced = false;
    int bitDepth = 8;
    int colourType = 0;
};

// How many of a file's first bytes readPngHeader needs: the signature and the header chunk.
inline constexpr qint64 pngHeadBytes = 33;

// nullopt when the bytes are no PNG file, or its header chunk is cut, damaged (its checksum)
// or says what no PNG is.
std::optional<PngHeader> readPngHeader(QByteArrayView head);

// Bytes libpng and we hold at once decoding the picture of `header` to `target` pixels
// (empty: its own size): libpng's rows, our picture, and an interlaced picture whole at its
// own size (its rows come in seven passes over the whole picture). More than maxDecoderBytes
// for a picture wider than libpng is let to read (a million pixels).
qint64 pngDecoderBytes(const PngHeader& header, QSize target);

// Decodes the PNG picture of `header` read from `device` (open for reading; read from its
// start in pieces) at `target` pixels, or at its own size without one: every colour type and
// depth, 16 bits a channel rounded to 8, as QImage::Format_ARGB32 with alpha (an alpha
// channel or a transparent colour) and Format_RGB32 without. Gamma and colour profiles are
// not applied to the pixels. nullopt for a damaged or cut file, or a decode that would pass
// maxDecoderBytes.
std::optional<QImage> decodePng(QIODevice& device, const PngHeader& header, QSize target);

} // namespace kumi
