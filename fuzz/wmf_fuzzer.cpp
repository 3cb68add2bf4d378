// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the metafile player: its size reading and a render at a slot's
// size and at the viewer's, the sizes the program draws. libFuzzer reports an input that
// takes more than a second (scripts/fuzz-wmf asks it to).

#include <QByteArrayView>

#include "fuzzapplication.h"
#include "picture/wmf/wmf.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    kumi::wmf::looksLikeWmf(bytes);
    kumi::wmf::ownSizeHimetric(bytes);
    kumi::wmf::render(bytes, QSize(320, 240));
    kumi::wmf::render(bytes, QSize(1024, 768));
    return 0;
}
