// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>

#include "picture/wmf/records.h"

#include <initializer_list>

namespace kumi::test {

// Writes small metafiles for the tests, one call per record. Coordinates are
// logical units; by default the placeable box is 0,0 to 100,100 at 96 units
// per inch, so that a render at 100 x 100 pixels maps one unit to one pixel.
class WmfBuilder
{
public:
    WmfBuilder& placeable(QRect box, int unitsPerInch);
    WmfBuilder& noPlaceable();
    WmfBuilder& objectSlots(int count);

    // Any record: its function and its parameters as 16-bit words, then raw bytes.
    WmfBuilder& record(quint16 function, std::initializer_list<int> words,
                       const QByteArray& tail = {});
    // A record whose size field says `words` whatever follows.
    WmfBuilder& recordWithSize(quint32 words, quint16 function, std::initializer_list<int> params);

    WmfBuilder& createPen(int style, int width, QColor colour);
    WmfBuilder& createBrush(int style, QColor colour, int hatch = 0);
    WmfBuilder& createFont(int height, int charset, const QByteArray& face, int escapement = 0);
    WmfBuilder& createPatternBrush(const QByteArray& dib);
    WmfBuilder& selectObject(int index);
    WmfBuilder& deleteObject(int index);
    WmfBuilder& setMapMode(int mode);
    WmfBuilder& setWindowOrg(int x, int y);
    WmfBuilder& setWindowExt(int x, int y);
    WmfBuilder& setPolyFillMode(int mode);
    WmfBuilder& setBkMode(int mode);
    WmfBuilder& setBkColor(QColor colour);
    WmfBuilder& setTextColor(QColor colour);
    WmfBuilder& setTextAlign(int align);
    WmfBuilder& setRop2(int rop);
    WmfBuilder& saveDc();
    WmfBuilder& restoreDc(int which);
    WmfBuilder& intersectClipRect(QRect rect);
    WmfBuilder& excludeClipRect(QRect rect);
    WmfBuilder& moveTo(int x, int y);
    WmfBuilder& lineTo(int x, int y);
    WmfBuilder& rectangle(QRect rect);
    WmfBuilder& ellipse(QRect rect);
    WmfBuilder& roundRect(QRect rect, int cornerWidth, int cornerHeight);
    WmfBuilder& arcLike(quint16 function, QRect rect, QPoint start, QPoint end);
    WmfBuilder& polygon(const QList<QPoint>& points);
    WmfBuilder& polyline(const QList<QPoint>& points);
    WmfBuilder& polyPolygon(const QList<QList<QPoint>>& polygons);
    WmfBuilder& setPixel(QPoint at, QColor colour);
    WmfBuilder& patBlt(QRect rect, quint32 rop);
    WmfBuilder& textOut(QPoint at, const QByteArray& text);
    // `options` 2 fills `rect` with the background colour, 4 clips the text to it.
    WmfBuilder& extTextOut(QPoint at, const QByteArray& text, const QList<int>& dx = {},
                           int options = 0, QRect rect = {});
    WmfBuilder& setTextJustification(int breakExtra, int breakCount);
    // `source` in bitmap pixels counted from its first stored row; empty for all of it.
    WmfBuilder& stretchDib(QRect dest, const QByteArray& dib, quint32 rop = 0x00CC0020,
                           QRect source = {});

    QByteArray bytes() const;

private:
    QRect m_box{0, 0, 100, 100};
    int m_unitsPerInch = 96;
    bool m_placeable = true;
    int m_objectSlots = 8;
    QByteArray m_records;
    int m_largestRecord = 3;
};

// A packed DIB of `width` x `height` pixels given top row first, as RGB; bit
// counts of 8 or fewer get a colour table of the distinct colours, in order.
QByteArray makeDib(int width, int height, int bitCount, const QList<QRgb>& pixels);

// A record's function number as the builder takes it.
constexpr quint16 fn(kumi::wmf::Fn function)
{
    return static_cast<quint16>(function);
}

} // namespace kumi::test
