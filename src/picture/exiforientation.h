// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace kumi {

// The orientation tag (0x0112) of EXIF data as a JPEG file's APP1 segments hold it ("Exif",
// two zero bytes, then TIFF): 1 (upright) to 8, or 0 when there is none or it cannot be read.
// Only the chain of image directories is followed, forwards, ten directories at most.
int exifOrientation(QByteArrayView exif);

// True when the orientation turns the picture by a right angle (its width becomes its height).
bool turnsRightAngle(int orientation);

// `image` turned upright by an EXIF orientation: mirrored first, then turned clockwise.
QImage orientedUpright(const QImage& image, int orientation);

} // namespace kumi
