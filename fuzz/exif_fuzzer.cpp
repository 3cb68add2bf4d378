// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the EXIF reader as the layout reads a photo for its caption: the
// file's EXIF block found by its format (JPEG segments, HEIF items, TIFF, PNG and WebP
// chunks) and read through libexif, and the same bytes read as an EXIF block themselves.
// Inputs reach the size of a photo's first segments, where the data lies; libFuzzer reports
// an input that takes more than a second (scripts/fuzz-exif asks it to).

#include "fuzzapplication.h"
#include "picture/photoexif.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = kumi::fuzz::inputBytes(data, size);
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const kumi::PhotoExif found = kumi::parseExifBlock(kumi::readExifBlock(device));
    kumi::cameraText(found);
    kumi::exposureText(found);
    const kumi::PhotoExif block = kumi::parseExifBlock(QByteArray("Exif\0\0", 6) + bytes);
    kumi::exposureText(block);
    return 0;
}
