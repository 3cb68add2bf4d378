// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

class QIODevice;

namespace kumi {

// What a HEIC/HEIF file declares about its items, read from its boxes alone, before any
// library parses it: libheif's parsing grows faster than the number of items, so a file
// that declares thousands of them is refused from these counts.
struct HeifDeclared
{
    std::uint64_t items = 0;      // entries of the item information box
    std::uint64_t references = 0; // item references (a grid refers to each of its tiles)
};

// The counts of the file's metadata box; nullopt when it has none that can be read.
std::optional<HeifDeclared> heifDeclared(QByteArrayView bytes);

// The file's metadata box, whole, read from `device` (open for reading, at any position)
// box by box, the other boxes skipped: nullopt when the file has none or it is larger than
// `maxBytes`. heifDeclared reads its counts.
std::optional<QByteArray> readHeifMetaBox(QIODevice& device, qint64 maxBytes);

} // namespace kumi
