// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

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

// How an item's HEVC pictures are coded, from its decoder configuration (hvcC) property.
struct HevcCoding
{
    int chromaFormat = 3; // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
    int bitDepth = 8;     // the larger of luma's and chroma's, in bits a sample
};

// How the item `itemId` of the metadata box `meta` is coded: from its own hvcC property or,
// for a grid, the widest of its tiles' (the most chroma, the most bits). nullopt when the item
// or one of its tiles has none that can be read.
std::optional<HevcCoding> heifItemCoding(QByteArrayView meta, std::uint32_t itemId);

// The bytes of the planes decoding `pixels` pixels coded as `coding` makes, with an alpha
// plane of full size when `alpha`: one sample a pixel for monochrome, 1.5 for 4:2:0, 2 for
// 4:2:2, 3 for 4:4:4, two bytes a sample beyond eight bits.
qint64 heifPlaneBytes(qint64 pixels, HevcCoding coding, bool alpha);

// The file's metadata box, whole, read from `device` (open for reading, at any position)
// box by box, the other boxes skipped: nullopt when the file has none or it is larger than
// `maxBytes`. heifDeclared reads its counts.
std::optional<QByteArray> readHeifMetaBox(QIODevice& device, qint64 maxBytes);

} // namespace kumi
