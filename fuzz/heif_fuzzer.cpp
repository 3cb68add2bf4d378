// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the HEIC/HEIF reader: the format test, the own size and decodes at
// the sizes the program draws, under the budget the picture loader gives it: a slot (320 x
// 240) and the viewer (1024 x 768), each at one and at two device pixels a pixel.
// libFuzzer reports an input that takes more than a second (scripts/fuzz-heif asks it to).

#include "fuzzapplication.h"
#include "picture/heifpicture.h"
#include "picture/picture.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = kumi::fuzz::inputBytes(data, size);
    if (!kumi::looksLikeHeif(bytes))
        return 0;
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const std::optional<kumi::HeifPicture> picture = kumi::HeifPicture::open(device);
    if (!picture)
        return 0;
    picture->size();
    for (const QSize target :
         {QSize(320, 240), QSize(640, 480), QSize(1024, 768), QSize(2048, 1536)})
        picture->decode(target);
    return 0;
}
