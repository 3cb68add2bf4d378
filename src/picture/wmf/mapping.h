// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <cmath>

namespace kumi::wmf {

struct DcState;

// Logical coordinates to output pixels. The metafile's frame (the placeable
// box, or the window the records set) fills the output; the window set by the
// records is laid onto the frame, or onto the viewport when they set one.
// Every mapping only scales and moves each axis, so rectangles stay upright.
class Mapping
{
public:
    // `frame` is in frame units, of which there are `frameUnitsPerInch` to the inch.
    Mapping(QRectF frame, double frameUnitsPerInch, QSize pixels);

    void update(const DcState& state);

    QPointF map(QPointF logical) const;
    QPointF map(double x, double y) const { return map(QPointF(x, y)); }
    // The upright pixel rectangle between two logical corners.
    QRectF mapRect(double x1, double y1, double x2, double y2) const;
    // A logical length along x or y in pixels, always positive.
    double lengthX(double logical) const { return std::abs(logical * m_scaleX); }
    double lengthY(double logical) const { return std::abs(logical * m_scaleY); }
    bool flipsY() const { return m_scaleY < 0; }
    bool flipsX() const { return m_scaleX < 0; }

private:
    QRectF m_frame;
    double m_unitsPerInch;
    double m_pixelsPerUnitX;
    double m_pixelsPerUnitY;
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_offsetX = 0;
    double m_offsetY = 0;
};

} // namespace kumi::wmf
