// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heifboxes.h"

#include <QIODevice>
#include <QtEndian>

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

} // namespace

std::optional<HeifDeclared> heifDeclared(QByteArrayView bytes)
{
    const std::optional<Box> meta = findBox(bytes, "meta");
    // A full box: a version and flags come first.
    if (!meta || meta->content.size() < 4)
        return std::nullopt;
    const QByteArrayView children = meta->content.sliced(4);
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
