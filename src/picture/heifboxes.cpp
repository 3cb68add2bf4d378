// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heifboxes.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace kumi {

namespace {

// One box: its type and its content (after the header).
struct Box
{
    QByteArrayView type;
    QByteArrayView content;
};

std::uint32_t u32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}
std::uint16_t u16(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.data() + at);
}

// The box at the start of `bytes`; nullopt when its header is cut short or it claims more
// than is there.
std::optional<Box> boxAt(QByteArrayView bytes, qsizetype& size)
{
    if (bytes.size() < 8)
        return std::nullopt;
    std::uint64_t length = u32(bytes, 0);
    qsizetype header = 8;
    if (length == 1) {
        if (bytes.size() < 16)
            return std::nullopt;
        length = std::uint64_t(u32(bytes, 8)) << 32 | u32(bytes, 12);
        header = 16;
    } else if (length == 0) {
        length = std::uint64_t(bytes.size());
    }
    if (length < std::uint64_t(header) || length > std::uint64_t(bytes.size()))
        return std::nullopt;
    size = qsizetype(length);
    return Box{bytes.sliced(4, 4), bytes.sliced(header, size - header)};
}

// The first box of `type` among the boxes that fill `bytes`.
std::optional<Box> findBox(QByteArrayView bytes, const char* type)
{
    while (!bytes.isEmpty()) {
        qsizetype size = 0;
        const std::optional<Box> box = boxAt(bytes, size);
        if (!box)
            return std::nullopt;
        if (box->type == QByteArrayView(type, 4))
            return box;
        bytes = bytes.sliced(size);
    }
    return std::nullopt;
}

// The boxes inside the metadata box at the start of `bytes` (a full box: a version and flags
// come first).
std::optional<QByteArrayView> metaChildren(QByteArrayView bytes)
{
    const std::optional<Box> meta = findBox(bytes, "meta");
    if (!meta || meta->content.size() < 4)
        return std::nullopt;
    return meta->content.sliced(4);
}

// An item id of `width` bytes (2 or 4) at `at`.
std::uint32_t itemId(QByteArrayView bytes, qsizetype at, qsizetype width)
{
    return width == 2 ? u16(bytes, at) : u32(bytes, at);
}

// The coding in an hvcC property's content: chroma format in the low two bits of byte 16,
// luma's and chroma's bit depths less eight in the low three bits of bytes 17 and 18.
std::optional<HevcCoding> hvccCoding(QByteArrayView content)
{
    if (content.size() < 19)
        return std::nullopt;
    const int luma = 8 + (std::uint8_t(content[17]) & 7);
    const int chroma = 8 + (std::uint8_t(content[18]) & 7);
    return HevcCoding{std::uint8_t(content[16]) & 3, std::max(luma, chroma)};
}

// The hvcC property associated with `id` in the item property box `iprp`'s content.
std::optional<HevcCoding> ownCoding(QByteArrayView iprp, std::uint32_t id)
{
    const std::optional<Box> ipco = findBox(iprp, "ipco");
    const std::optional<Box> ipma = findBox(iprp, "ipma");
    if (!ipco || !ipma || ipma->content.size() < 8)
        return std::nullopt;
    const QByteArrayView c = ipma->content;
    const qsizetype idBytes = c[0] == 0 ? 2 : 4;
    const qsizetype indexBytes = (std::uint8_t(c[3]) & 1) ? 2 : 1;
    const std::uint32_t entries = u32(c, 4);
    qsizetype at = 8;
    for (std::uint32_t e = 0; e < entries; ++e) {
        if (c.size() < at + idBytes + 1)
            return std::nullopt;
        const std::uint32_t item = itemId(c, at, idBytes);
        const int count = std::uint8_t(c[at + idBytes]);
        at += idBytes + 1;
        if (c.size() < at + count * indexBytes)
            return std::nullopt;
        for (int a = 0; item == id && a < count; ++a, at += indexBytes) {
            // The high bit marks the property essential; the rest is its index from 1.
            const int index = indexBytes == 2 ? u16(c, at) & 0x7fff : std::uint8_t(c[at]) & 0x7f;
            QByteArrayView properties = ipco->content;
            for (int p = 1; p <= index && !properties.isEmpty(); ++p) {
                qsizetype size = 0;
                const std::optional<Box> property = boxAt(properties, size);
                if (!property)
                    return std::nullopt;
                if (p == index && property->type == QByteArrayView("hvcC", 4))
                    return hvccCoding(property->content);
                properties = properties.sliced(size);
            }
        }
        if (item == id)
            return std::nullopt;
        at += count * indexBytes;
    }
    return std::nullopt;
}

// The items `id` derives its picture from (a grid's tiles) in the item reference box's
// content; empty when it derives from none, nullopt when the box cannot be read.
std::optional<std::vector<std::uint32_t>> derivedFrom(QByteArrayView iref, std::uint32_t id)
{
    if (iref.size() < 4)
        return std::nullopt;
    const qsizetype idBytes = iref[0] == 0 ? 2 : 4;
    QByteArrayView refs = iref.sliced(4);
    while (!refs.isEmpty()) {
        qsizetype size = 0;
        const std::optional<Box> ref = boxAt(refs, size);
        if (!ref || ref->content.size() < idBytes + 2)
            return std::nullopt;
        const QByteArrayView c = ref->content;
        if (ref->type == QByteArrayView("dimg", 4) && itemId(c, 0, idBytes) == id) {
            const qsizetype count = u16(c, idBytes);
            if (c.size() < idBytes + 2 + count * idBytes)
                return std::nullopt;
            std::vector<std::uint32_t> tiles;
            for (qsizetype t = 0; t < count; ++t)
                tiles.push_back(itemId(c, idBytes + 2 + t * idBytes, idBytes));
            return tiles;
        }
        refs = refs.sliced(size);
    }
    return std::vector<std::uint32_t>{};
}

} // namespace

std::optional<HevcCoding> heifItemCoding(QByteArrayView meta, std::uint32_t itemId)
{
    const std::optional<QByteArrayView> children = metaChildren(meta);
    const std::optional<Box> iprp = children ? findBox(*children, "iprp") : std::nullopt;
    if (!iprp)
        return std::nullopt;
    if (const std::optional<HevcCoding> own = ownCoding(iprp->content, itemId))
        return own;
    const std::optional<Box> iref = findBox(*children, "iref");
    const auto tiles = iref ? derivedFrom(iref->content, itemId) : std::nullopt;
    if (!tiles || tiles->empty())
        return std::nullopt;
    HevcCoding widest{0, 8};
    for (const std::uint32_t tile : *tiles) {
        const std::optional<HevcCoding> coding = ownCoding(iprp->content, tile);
        if (!coding)
            return std::nullopt;
        widest = {std::max(widest.chromaFormat, coding->chromaFormat),
                  std::max(widest.bitDepth, coding->bitDepth)};
    }
    return widest;
}

qint64 heifPlaneBytes(qint64 pixels, HevcCoding coding, bool alpha)
{
    // Samples a pixel, in halves: luma alone; with 4:2:0 chroma a quarter of it twice; with
    // 4:2:2 a half twice; with 4:4:4 all of it twice.
    static constexpr qint64 halves[] = {2, 3, 4, 6};
    const qint64 colour = halves[coding.chromaFormat & 3];
    const qint64 sampleBytes = coding.bitDepth <= 8 ? 1 : 2;
    return pixels * (colour + (alpha ? 2 : 0)) / 2 * sampleBytes;
}

std::optional<HeifDeclared> heifDeclared(QByteArrayView bytes)
{
    const std::optional<QByteArrayView> meta = metaChildren(bytes);
    if (!meta)
        return std::nullopt;
    const QByteArrayView children = *meta;
    HeifDeclared declared;
    if (const std::optional<Box> iinf = findBox(children, "iinf")) {
        const QByteArrayView c = iinf->content;
        if (c.size() < 6)
            return std::nullopt;
        declared.items = c[0] == 0 ? u16(c, 4) : (c.size() < 8 ? 0 : u32(c, 4));
    }
    if (const std::optional<Box> iref = findBox(children, "iref")) {
        if (iref->content.size() < 4)
            return std::nullopt;
        const qsizetype idBytes = iref->content[0] == 0 ? 2 : 4;
        QByteArrayView refs = iref->content.sliced(4);
        while (!refs.isEmpty()) {
            qsizetype size = 0;
            const std::optional<Box> ref = boxAt(refs, size);
            if (!ref || ref->content.size() < idBytes + 2)
                return std::nullopt;
            declared.references += u16(ref->content, idBytes);
            refs = refs.sliced(size);
        }
    }
    return declared;
}

std::optional<QByteArray> readHeifMetaBox(QIODevice& device, qint64 maxBytes)
{
    qint64 at = 0;
    const qint64 end = device.size();
    while (at + 8 <= end) {
        if (!device.seek(at))
            return std::nullopt;
        const QByteArray header = device.read(16);
        if (header.size() < 8)
            return std::nullopt;
        std::uint64_t length = u32(header, 0);
        if (length == 1 && header.size() == 16)
            length = std::uint64_t(u32(header, 8)) << 32 | u32(header, 12);
        else if (length == 0)
            length = std::uint64_t(end - at);
        if (length < 8 || length > std::uint64_t(end - at))
            return std::nullopt;
        if (QByteArrayView(header).sliced(4, 4) == QByteArrayView("meta", 4)) {
            if (qint64(length) > maxBytes || !device.seek(at))
                return std::nullopt;
            QByteArray meta = device.read(qint64(length));
            if (meta.size() != qsizetype(length))
                return std::nullopt;
            return meta;
        }
        at += qint64(length);
    }
    return std::nullopt;
}

} // namespace kumi
