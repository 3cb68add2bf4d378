// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small files that cost a careless picture reader far more than their size, made by the tests
// (shared by the picture tests and the command line's).

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

namespace kumi::test {

inline QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A BMP file of 102 bytes whose info header says it is 64 bytes long (the OS/2 2.x kind)
// while its rows begin where a 40-byte header would end them: 4 x 4 pixels of 16 bits, all
// there by the offset, but Qt's reader reads them after the 64 bytes, finds them short and
// leaves the rest of the picture as the memory was.
inline QByteArray bmpWithShortRows()
{
    QByteArray info = littleEndian32(64) + littleEndian32(4) + littleEndian32(4);
    info += QByteArray::fromHex("01001000") + littleEndian32(0) + littleEndian32(0);
    info += littleEndian32(2835) + littleEndian32(2835) + littleEndian32(0) + littleEndian32(0);
    info.resize(64, '\0');
    QByteArray data(24, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 10);
    return "BM" + littleEndian32(14 + 64 + 24) + littleEndian32(0) + littleEndian32(14 + 40) +
           info + data;
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray box(const char* type, const QByteArray& payload)
{
    return bigEndian32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

inline QByteArray fullBox(const char* type, int version, const QByteArray& payload)
{
    return box(type, bigEndian32(quint32(version) << 24) + payload);
}

// A HEIF file whose item information lists `count` items, with `references` references from
// item 1 (a grid and its tiles), and nothing to decode.
inline QByteArray heifWithItems(int count, int references)
{
    QByteArray entries;
    for (int i = 1; i <= count; ++i) {
        QByteArray entry(4, '\0');
        qToBigEndian(quint16(i), entry.data());
        entries += fullBox("infe", 2, entry + "hvc1" + QByteArray(1, '\0'));
    }
    const QByteArray iinf = fullBox("iinf", 1, bigEndian32(quint32(count)) + entries);
    QByteArray dimg(4, '\0');
    qToBigEndian(quint16(1), dimg.data());
    qToBigEndian(quint16(references), dimg.data() + 2);
    for (int i = 0; i < references; ++i) {
        QByteArray id(2, '\0');
        qToBigEndian(quint16(2 + i % 4), id.data());
        dimg += id;
    }
    const QByteArray iref = fullBox("iref", 0, box("dimg", dimg));
    const QByteArray hdlr = fullBox("hdlr", 0, QByteArray(4, '\0') + "pict" + QByteArray(13, '\0'));
    QByteArray pitm(2, '\0');
    qToBigEndian(quint16(1), pitm.data());
    const QByteArray meta = fullBox("meta", 0, hdlr + fullBox("pitm", 0, pitm) + iinf + iref);
    return box("ftyp", "heic" + bigEndian32(0) + "mif1heic") + meta;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typeAndData = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFF;
    for (const char c : typeAndData) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return bigEndian32(quint32(data.size())) + typeAndData + bigEndian32(crc ^ 0xFFFFFFFF);
}
// A black picture of side x side, 16 bits a channel with alpha, as a PNG file. Interlaced,
// it holds a single row of pixel data: such a picture is refused for its size before its
// data is read.
inline QByteArray blackPng16(int side, bool interlaced = false)
{
    const QByteArray header = bigEndian32(quint32(side)) + bigEndian32(quint32(side)) +
                              QByteArray::fromHex(interlaced ? "1006000001" : "1006000000");
    // Each row: its filter byte and eight bytes a pixel, all zero.
    const qsizetype rows = interlaced ? 1 : side;
    const QByteArray data(rows * (1 + qsizetype(side) * 8), '\0');
    const QByteArray zlib = qCompress(data, 9).mid(4); // without Qt's length in front
    return QByteArray::fromHex("89504E470D0A1A0A") + pngChunk("IHDR", header) +
           pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

// A PNG of 16 x 16 RGB pixels whose chunks are whole and whose checksums match: its header,
// `between` (whole chunks) and one IDAT chunk of `data`.
inline QByteArray pngAround(const QByteArray& data, const QByteArray& between = {})
{
    const QByteArray header = bigEndian32(16) + bigEndian32(16) + QByteArray::fromHex("0802000000");
    return QByteArray::fromHex("89504E470D0A1A0A") + pngChunk("IHDR", header) + between +
           pngChunk("IDAT", data) + pngChunk("IEND", {});
}

// Such a PNG whose compressed data is damaged: a deflate block of the reserved kind.
inline QByteArray pngWithDamagedData()
{
    return pngAround(QByteArray::fromHex("789c07ffffffffffff"));
}

inline QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A placeable metafile of 1024 x 768 units at 96 to the inch that draws `glyphs` glyphs of a
// font `em` units high, all at one spot, `perRecord` to a record.
inline QByteArray wmfTextStorm(int glyphs, int em, int perRecord = 8000)
{
    QByteArray records;
    int largest = 0;
    const auto record = [&](quint16 function, const QByteArray& words) {
        records += littleEndian32(quint32(3 + words.size() / 2)) + littleEndian16(function) + words;
        largest = std::max(largest, int(3 + words.size() / 2));
    };
    record(0x020B, littleEndian16(0) + littleEndian16(0));      // SetWindowOrg
    record(0x020C, littleEndian16(768) + littleEndian16(1024)); // SetWindowExt
    QByteArray font = littleEndian16(quint16(-em)) + QByteArray(8, '\0') + littleEndian16(400);
    font += QByteArray(8, '\0') + QByteArray("Sans\0\0", 6);
    record(0x02FB, font);              // CreateFontIndirect
    record(0x012D, littleEndian16(0)); // SelectObject
    for (int done = 0; done < glyphs; done += perRecord) {
        const int count = std::min(perRecord, glyphs - done);
        // ExtTextOut: y, x, count, options, the text, a spacing of 0 for each character.
        QByteArray words = littleEndian16(300) + littleEndian16(400) +
                           littleEndian16(quint16(count)) + littleEndian16(0) +
                           QByteArray(count, 'W');
        if (count % 2)
            words += '\0';
        words += QByteArray(qsizetype(count) * 2, '\0');
        record(0x0A32, words);
    }
    record(0x0000, {});
    const QByteArray header = littleEndian16(1) + littleEndian16(9) + littleEndian16(0x300) +
                              littleEndian32(quint32((18 + records.size()) / 2)) +
                              littleEndian16(1) + littleEndian32(quint32(largest)) +
                              littleEndian16(0);
    QByteArray placeable = littleEndian32(0x9AC6CDD7) + littleEndian16(0) + littleEndian16(0) +
                           littleEndian16(0) + littleEndian16(1024) + littleEndian16(768) +
                           littleEndian16(96) + littleEndian32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(placeable.constData() + i);
    placeable += littleEndian16(checksum);
    return placeable + header + records;
}

// A TIFF of 16 x 4 grey pixels, PackBits-compressed, whose first row is a run of 17 bytes
// where the row holds 16: libtiff decodes it, warning that it discards one byte, which the
// next row's run begins with.
inline QByteArray tiffWithOverlongRun()
{
    const auto entry = [](quint16 tag, quint16 type, quint32 value) {
        return littleEndian16(tag) + littleEndian16(type) + littleEndian32(1) +
               (type == 3 ? littleEndian16(quint16(value)) + littleEndian16(0)
                          : littleEndian32(value));
    };
    const QByteArray row(16, char(0x80));
    const QByteArray strip = QByteArray(1, char(0x10)) + row + QByteArray(1, char(0x0F)) + row +
                             QByteArray(1, char(0x0F)) + row + QByteArray(1, char(0x0F)) + row;
    const quint32 stripAt = 8 + 2 + 9 * 12 + 4;
    QByteArray ifd = littleEndian16(9);
    ifd += entry(256, 3, 16);      // width
    ifd += entry(257, 3, 4);       // height
    ifd += entry(258, 3, 8);       // bits a sample
    ifd += entry(259, 3, 32773);   // PackBits
    ifd += entry(262, 3, 1);       // black is zero
    ifd += entry(273, 4, stripAt); // the strip's offset
    ifd += entry(277, 3, 1);       // samples a pixel
    ifd += entry(278, 3, 4);       // rows a strip
    ifd += entry(279, 4, quint32(strip.size()));
    ifd += littleEndian32(0);
    return QByteArray("II*\0", 4) + littleEndian32(8) + ifd + strip;
}

} // namespace kumi::test
