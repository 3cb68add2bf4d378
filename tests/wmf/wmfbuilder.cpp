// SPDX-License-Identifier: GPL-3.0-or-later
#include "wmfbuilder.h"

#include <algorithm>

namespace kumi::test {

using kumi::wmf::Fn;

namespace {

// Writes the low 16 bits of `value` low byte first, so negative values come out in two's
// complement: -1 becomes FF FF.
void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low word first, then high word, so 0x9AC6CDD7 is written as the bytes D7 CD C6 9A.
void put32(QByteArray& out, quint32 value)
{
    put16(out, int(value & 0xFFFF));
    put16(out, int(value >> 16));
}

// Packs red into the lowest byte, green into the next and blue into the third, leaving the top
// byte zero: pure red gives 0x000000FF.
quint32 colorRef(QColor colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

} // namespace

WmfBuilder& WmfBuilder::placeable(QRect box, int unitsPerInch)
{
    m_box = box;
    m_unitsPerInch = unitsPerInch;
    m_placeable = true;
    return *this;
}

WmfBuilder& WmfBuilder::noPlaceable()
{
    m_placeable = false;
    return *this;
}

WmfBuilder& WmfBuilder::objectSlots(int count)
{
    m_objectSlots = count;
    return *this;
}

// The size field counts 16-bit words and includes the 3-word header of a 4-byte size and a 2-byte
// function. selectObject(2) adds one word, so its size is 4. An odd tail gets a zero byte so the
// size stays whole.
WmfBuilder& WmfBuilder::record(quint16 function, std::initializer_list<int> words,
                               const QByteArray& tail)
{
    QByteArray params;
    for (const int w : words)
        put16(params, w);
    params += tail;
    if (params.size() % 2)
        params.append('\0');
    const quint32 size = quint32(3 + params.size() / 2);
    // The largest size seen so far is written into the header by bytes().
    m_largestRecord = std::max<int>(m_largestRecord, int(size));
    put32(m_records, size);
    put16(m_records, function);
    m_records += params;
    return *this;
}

// Writes `words` unchecked, with no padding, and leaves m_largestRecord alone, so a record's size
// field can disagree with its real length.
WmfBuilder& WmfBuilder::recordWithSize(quint32 words, quint16 function,
                                       std::initializer_list<int> params)
{
    put32(m_records, words);
    put16(m_records, function);
    for (const int w : params)
        put16(m_records, w);
    return *this;
}

WmfBuilder& WmfBuilder::createPen(int style, int width, QColor colour)
{
    QByteArray tail;
    put32(tail, colorRef(colour));
    // Three words (style, width and a zero) come before the four colour bytes, giving a size of 8.
    return record(0x02FA, {style, width, 0}, tail);
}

WmfBuilder& WmfBuilder::createBrush(int style, QColor colour, int hatch)
{
    // One style word, four colour bytes and one hatch word make 8 bytes, so the size is 7.
    QByteArray params;
    put16(params, style);
    put32(params, colorRef(colour));
    put16(params, hatch);
    return record(0x02FC, {}, params);
}

WmfBuilder& WmfBuilder::createFont(int height, int charset, const QByteArray& face, int escapement)
{
    QByteArray params;
    // Five words: the height, a zero, the escapement twice, then 400.
    for (const int w : {height, 0, escapement, escapement, 400})
        put16(params, w);
    params.append(char(0)); // italic
    params.append(char(0)); // underline
    params.append(char(0)); // strike out
    params.append(char(charset));
    params.append(QByteArray(4, '\0'));
    // The face is cut to 31 bytes and then NUL-terminated, so "Arial" takes 6 bytes. record() pads
    // an odd total.
    params.append(face.left(31));
    params.append('\0');
    return record(0x02FB, {}, params);
}

WmfBuilder& WmfBuilder::createPatternBrush(const QByteArray& dib)
{
    return record(0x0142, {5, 0}, dib);
}

WmfBuilder& WmfBuilder::selectObject(int index)
{
    return record(fn(Fn::SelectObject), {index});
}

WmfBuilder& WmfBuilder::deleteObject(int index)
{
    return record(fn(Fn::DeleteObject), {index});
}

WmfBuilder& WmfBuilder::setMapMode(int mode)
{
    return record(0x0103, {mode});
}

WmfBuilder& WmfBuilder::setWindowOrg(int x, int y)
{
    // The words are stored y before x, the reverse of the argument order. The other single-point
    // records here do the same.
    return record(0x020B, {y, x});
}

WmfBuilder& WmfBuilder::setWindowExt(int x, int y)
{
    return record(fn(Fn::SetWindowExt), {y, x});
}

WmfBuilder& WmfBuilder::setPolyFillMode(int mode)
{
    return record(0x0106, {mode});
}

WmfBuilder& WmfBuilder::setBkMode(int mode)
{
    return record(0x0102, {mode});
}

WmfBuilder& WmfBuilder::setBkColor(QColor colour)
{
    QByteArray params;
    put32(params, colorRef(colour));
    return record(0x0201, {}, params);
}

WmfBuilder& WmfBuilder::setTextColor(QColor colour)
{
    QByteArray params;
    put32(params, colorRef(colour));
    return record(0x0209, {}, params);
}

WmfBuilder& WmfBuilder::setTextAlign(int align)
{
    return record(0x012E, {align});
}

WmfBuilder& WmfBuilder::setRop2(int rop)
{
    return record(0x0104, {rop});
}

WmfBuilder& WmfBuilder::saveDc()
{
    return record(0x001E, {});
}

WmfBuilder& WmfBuilder::restoreDc(int which)
{
    return record(0x0127, {which});
}

WmfBuilder& WmfBuilder::intersectClipRect(QRect r)
{
    // QRect::right() and bottom() are inclusive, so adding 1 gives the exclusive edge.
    // QRect(10,20,30,40) is written as 60, 40, 20, 10.
    return record(0x0416, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::excludeClipRect(QRect r)
{
    return record(0x0415, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::moveTo(int x, int y)
{
    return record(0x0214, {y, x});
}

WmfBuilder& WmfBuilder::lineTo(int x, int y)
{
    return record(0x0213, {y, x});
}

WmfBuilder& WmfBuilder::rectangle(QRect r)
{
    return record(0x041B, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::ellipse(QRect r)
{
    return record(0x0418, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::roundRect(QRect r, int cornerWidth, int cornerHeight)
{
    return record(0x061C,
                  {cornerHeight, cornerWidth, r.bottom() + 1, r.right() + 1, r.top(), r.left()});
}

WmfBuilder& WmfBuilder::arcLike(quint16 function, QRect r, QPoint start, QPoint end)
{
    // The caller picks the function, so every record with this eight-word layout shares this
    // helper. The end point comes before the start point, and both come before the box.
    return record(function, {end.y(), end.x(), start.y(), start.x(), r.bottom() + 1, r.right() + 1,
                             r.top(), r.left()});
}

namespace {

// Each point is written x then y, unlike the y-then-x order of the single-point records.
QByteArray pointBytes(const QList<QPoint>& points)
{
    QByteArray out;
    for (const QPoint& p : points) {
        put16(out, p.x());
        put16(out, p.y());
    }
    return out;
}

} // namespace

WmfBuilder& WmfBuilder::polygon(const QList<QPoint>& points)
{
    // One count word, then two words per point, so n points give a size of 4 + 2n.
    return record(fn(Fn::Polygon), {int(points.size())}, pointBytes(points));
}

WmfBuilder& WmfBuilder::polyline(const QList<QPoint>& points)
{
    return record(fn(Fn::Polyline), {int(points.size())}, pointBytes(points));
}

WmfBuilder& WmfBuilder::polyPolygon(const QList<QList<QPoint>>& polygons)
{
    // The polygon count comes first, then one point count per polygon, then all the points back to
    // back in the same order.
    QByteArray params;
    put16(params, int(polygons.size()));
    for (const auto& p : polygons)
        put16(params, int(p.size()));
    for (const auto& p : polygons)
        params += pointBytes(p);
    return record(fn(Fn::PolyPolygon), {}, params);
}

WmfBuilder& WmfBuilder::setPixel(QPoint at, QColor colour)
{
    QByteArray params;
    put32(params, colorRef(colour));
    // The colour comes first, then y and x.
    put16(params, at.y());
    put16(params, at.x());
    return record(0x041F, {}, params);
}

WmfBuilder& WmfBuilder::patBlt(QRect r, quint32 rop)
{
    QByteArray params;
    put32(params, rop);
    // The rectangle goes in as height, width, top, left, so it uses the size rather than exclusive
    // edges.
    for (const int w : {r.height(), r.width(), r.top(), r.left()})
        put16(params, w);
    return record(0x061D, {}, params);
}

WmfBuilder& WmfBuilder::textOut(QPoint at, const QByteArray& text)
{
    QByteArray params;
    // "abc" gives a length word plus 3 bytes, padded to 6, then y and x: 10 bytes in all, size 8.
    put16(params, int(text.size()));
    params += text;
    if (params.size() % 2)
        params.append('\0');
    put16(params, at.y());
    put16(params, at.x());
    return record(fn(Fn::TextOut), {}, params);
}

WmfBuilder& WmfBuilder::extTextOut(QPoint at, const QByteArray& text, const QList<int>& dx,
                                   int options, QRect rect)
{
    QByteArray params;
    for (const int w : {at.y(), at.x(), int(text.size()), options})
        put16(params, w);
    // Either bit 2 or bit 4 adds the rectangle. Unlike the other records, it is written forward as
    // left, top, right + 1, bottom + 1.
    if (options & 6) {
        for (const int w : {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1})
            put16(params, w);
    }
    params += text;
    if (params.size() % 2)
        params.append('\0');
    // The spacing words follow the padded text, so they start on a word boundary.
    for (const int d : dx)
        put16(params, d);
    return record(fn(Fn::ExtTextOut), {}, params);
}

WmfBuilder& WmfBuilder::setTextJustification(int breakExtra, int breakCount)
{
    // breakCount is written before breakExtra, the reverse of the argument order.
    return record(fn(Fn::SetTextJustification), {breakCount, breakExtra});
}

WmfBuilder& WmfBuilder::stretchDib(QRect dest, const QByteArray& dib, quint32 rop, QRect source)
{
    QByteArray params;
    put32(params, rop);
    put16(params, 0); // colours are RGB
    // A default QRect is null. The width and height are then taken from the low 16 bits of the
    // fields at byte offsets 4 and 8 of the info header, so `dib` must hold at least 10 bytes.
    if (source.isNull()) {
        // All of the bitmap: its size is read from the DIB header.
        source = QRect(0, 0, int(quint8(dib[4]) | quint8(dib[5]) << 8),
                       int(quint8(dib[8]) | quint8(dib[9]) << 8));
    }
    for (const int w : {source.height(), source.width(), source.y(), source.x(), dest.height(),
                        dest.width(), dest.top(), dest.left()})
        put16(params, w);
    params += dib;
    return record(fn(Fn::StretchDib), {}, params);
}

// The result is an optional 22-byte placeable header, the 18-byte standard header, the records,
// then an end record.
QByteArray WmfBuilder::bytes() const
{
    QByteArray out;
    if (m_placeable) {
        QByteArray header;
        put32(header, 0x9AC6CDD7);
        put16(header, 0);
        // The right and bottom here are left + width and top + height, which are exclusive, unlike
        // QRect::right(). The default box gives 0, 0, 100, 100.
        for (const int w : {m_box.left(), m_box.top(), m_box.left() + m_box.width(),
                            m_box.top() + m_box.height(), m_unitsPerInch})
            put16(header, w);
        put32(header, 0);
        quint16 checksum = 0;
        // The checksum is the XOR of the first ten words (20 bytes). It is written as the eleventh
        // word, which makes the header 22 bytes.
        for (int i = 0; i < 20; i += 2)
            checksum ^= quint16(quint8(header[i]) | quint8(header[i + 1]) << 8);
        put16(header, checksum);
        out += header;
    }
    // The end record is size 3 with function 0.
    const QByteArray end = QByteArray::fromHex("030000000000");
    put16(out, 1); // in memory
    put16(out, 9); // header words
    put16(out, 0x0300);
    // The total size in words covers the standard header, the records and the end record, but not
    // the placeable header. With no records it is (18 + 0 + 6) / 2 = 12.
    put32(out, quint32((18 + m_records.size() + end.size()) / 2));
    put16(out, m_objectSlots);
    // m_largestRecord starts at 3, the size of the end record, so even an empty file reports that.
    put32(out, quint32(m_largestRecord));
    put16(out, 0);
    out += m_records;
    out += end;
    return out;
}

QByteArray makeDib(int width, int height, int bitCount, const QList<QRgb>& pixels)
{
    QList<QRgb> table;
    // Only bit counts of 8 or fewer get a table. Its entries are the distinct colours in
    // first-seen order, and its size goes into the colours-used field.
    if (bitCount <= 8) {
        for (const QRgb p : pixels)
            if (!table.contains(p))
                table.append(p);
    }
    QByteArray out;
    // The 40-byte info header comes first. The height is written positive, which is why the rows
    // below run bottom-up.
    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height));
    put16(out, 1);
    put16(out, bitCount);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, quint32(table.size()));
    put32(out, 0);
    for (const QRgb c : table) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    // Each row is rounded up to a multiple of 32 bits. Width 3 at 4 bits is 12 bits, giving 4
    // bytes; at 24 bits it is 72 bits, giving 12 bytes.
    const int stride = (width * bitCount + 31) / 32 * 4;
    // `pixels` is top row first, so row height - 1 is stored first.
    for (int row = height - 1; row >= 0; --row) { // bottom row first
        QByteArray line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixels[row * width + x];
            const int index = int(table.indexOf(c));
            switch (bitCount) {
            case 1:
                // The leftmost pixel goes in the highest bit: x = 0 shifts by 7.
                line[x / 8] = char(line[x / 8] | index << (7 - x % 8));
                break;
            case 4:
                // Even x fills the high nibble and odd x the low one.
                line[x / 2] = char(line[x / 2] | (x % 2 ? index : index << 4));
                break;
            case 8:
                line[x] = char(index);
                break;
            // For 24 bits each pixel takes 3 bytes; for 32 it takes 4, with the fourth left zero.
            // Bytes go blue, green, red.
            default: {
                const int bytes = bitCount / 8;
                line[x * bytes] = char(qBlue(c));
                line[x * bytes + 1] = char(qGreen(c));
                line[x * bytes + 2] = char(qRed(c));
            }
            }
        }
        out += line;
    }
    return out;
}

} // namespace kumi::test
