// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/jpegmarkers.h"
#include "picture/picture.h"

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace kumi {

class RegularFile;

// JPEG files decoded through libjpeg-turbo's own interface, straight at the DCT scale that
// just covers the target and in the pixel layout asked for, the file read a piece at a time.
// Before libjpeg sees a file its markers are read through (JpegMarkerScanner) and the file is
// refused when its decode would pass the picture budget or the limits below.

// Whether libjpeg may decode a file of this cost at all: few enough scans, and few enough
// coefficients kept between them.
bool withinJpegLimits(const JpegCost& cost);

// The own size, upright by the EXIF orientation, from the markers before the first scan (a
// file from its first byte).
std::optional<PictureHeader> readJpegHeader(QByteArrayView bytes);
std::optional<PictureHeader> readJpegHeader(RegularFile& file);

// The picture at `target` pixels (upright; empty: the own size), upright; nullopt when it
// cannot be decoded within the limits. A file is read from its first byte.
std::optional<QImage> decodeJpeg(QByteArrayView bytes, QSize target, PixelLayout layout);
std::optional<QImage> decodeJpeg(RegularFile& file, QSize target, PixelLayout layout);

} // namespace kumi
