// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <memory>
#include <variant>
#include <vector>

namespace kumi::wmf {

class AllocationLease;

enum PenStyle { PsSolid = 0, PsDash, PsDot, PsDashDot, PsDashDotDot, PsNull, PsInsideFrame };
enum BrushStyle {
    BsSolid = 0,
    BsNull = 1,
    BsHatched = 2,
    BsPattern = 3,
    BsDibPattern = 5,
    BsDibPatternPt = 6
};

struct Pen
{
    int style = PsSolid; // low byte a PenStyle; cap and join in the high bits
    int width = 0;       // logical units; 0 is one device pixel
    QColor color = Qt::black;
};

struct Brush
{
    int style = BsSolid;
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern;                               // for pattern brushes, tiled in device pixels
    std::shared_ptr<const AllocationLease> lease; // the pattern's bytes, while any copy lives
};

struct Font
{
    int height = 0; // logical units: negative is the em height, positive the cell height
    int width = 0;
    int escapement = 0; // tenths of a degree, anticlockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint8 charset = 0;
    QByteArray face; // as stored, in the font's charset
};

struct Region
{
    std::vector<QRect> rects; // logical units
    std::shared_ptr<const AllocationLease> lease;
};

struct Palette
{
    QList<QRgb> colors;
    std::shared_ptr<const AllocationLease> lease;
};

using GdiObject = std::variant<Pen, Brush, Font, Region, Palette>;

} // namespace kumi::wmf
