// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the picture loader (BMP, ICO, GIF, TIFF through Qt's readers with
// our checks in front; JPEG, PNG, WebP, run-length BMPs and metafiles through our own
// decoders): the own size and decodes at a slot's size and at the viewer's.

#include "fuzzapplication.h"
#include "picture/picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = kumi::fuzz::inputBytes(data, size);
    kumi::readPictureHeaderData(bytes);
    kumi::loadPictureData(bytes, QSize(320, 240));
    kumi::loadPictureData(bytes, QSize(1024, 768));
    return 0;
}
