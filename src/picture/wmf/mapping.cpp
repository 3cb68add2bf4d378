// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/mapping.h"

#include "picture/wmf/dcstate.h"
#include "picture/wmf/wmflimits.h"

#include <algorithm>
#include <cmath>

namespace kumi::wmf {

namespace {

// Logical units per inch of the fixed map modes.
double unitsPerInch(int mapMode)
{
    // Returns 0 for every mode that is not one of the five fixed modes (text, isotropic,
    // anisotropic and any unknown value), and update reads 0 as "map through the window and
    // viewport extents instead".
    switch (mapMode) {
    case MmLoMetric:
        return 254;
    case MmHiMetric:
        return 2540;
    case MmLoEnglish:
        return 100;
    case MmHiEnglish:
        return 1000;
    case MmTwips:
        return 1440;
    default:
        return 0;
    }
}

// Non-finite values collapse to 0 and finite ones are pinned to ±kMaxDeviceCoordinate, so neither
// coordinate that map returns is ever infinite, NaN or beyond that bound.
double clampCoordinate(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
}

} // namespace

// Pixels per frame unit on each axis: a 1000×500 frame drawn into 200×100 pixels gives 0.2 on
// both. A frame of zero width or height makes these infinite, which update then catches.
Mapping::Mapping(QRectF frame, double frameUnitsPerInch, QSize pixels)
    : m_frame(frame), m_unitsPerInch(frameUnitsPerInch),
      m_pixelsPerUnitX(pixels.width() / frame.width()),
      m_pixelsPerUnitY(pixels.height() / frame.height())
{
    // Starting from a default DcState lets map work before any record has touched the map mode,
    // window or viewport.
    update(DcState());
}

void Mapping::update(const DcState& state)
{
    // First logical to frame units: frame = logical * scale + offset.
    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
    const double fixed = unitsPerInch(state.mapMode);
    if (fixed > 0) {
        // With the frame at 1440 units per inch and MmLoMetric (254 per inch), one logical unit is
        // 1440 / 254 ≈ 5.67 frame units.
        scaleX = m_unitsPerInch / fixed;
        scaleY = -scaleX; // the fixed modes count y upwards
        offsetX = state.viewportOrg.x();
        offsetY = state.viewportOrg.y();
    } else if (state.windowExt) {
        if (state.viewportExt) {
            // Viewport extent over window extent gives frame units per logical unit, and the
            // viewport origin is used as the frame offset directly.
            scaleX = state.viewportExt->width() / state.windowExt->width();
            scaleY = state.viewportExt->height() / state.windowExt->height();
            offsetX = state.viewportOrg.x();
            offsetY = state.viewportOrg.y();
        } else {
            // Without a viewport extent, the window is stretched over the whole frame: a window
            // 100 wide on a frame 500 wide gives scale 5, offset from the frame's corner.
            scaleX = m_frame.width() / state.windowExt->width();
            scaleY = m_frame.height() / state.windowExt->height();
            offsetX = m_frame.left() + state.viewportOrg.x();
            offsetY = m_frame.top() + state.viewportOrg.y();
        }
        // Both axes take the smaller magnitude but keep their own signs, so circles stay round and
        // a flipped axis stays flipped.
        if (state.mapMode == MmIsotropic) {
            const double scale = std::min(std::abs(scaleX), std::abs(scaleY));
            scaleX = std::copysign(scale, scaleX);
            scaleY = std::copysign(scale, scaleY);
        }
    } else {
        // With no window extent (text mode, or anisotropic before SetWindowExt), one logical unit
        // is one frame unit, shifted by the viewport origin.
        offsetX = state.viewportOrg.x();
        offsetY = state.viewportOrg.y();
    }
    // Moves the offset so the logical point windowOrg lands at (offsetX, offsetY) in frame units.
    offsetX -= state.windowOrg.x() * scaleX;
    offsetY -= state.windowOrg.y() * scaleY;

    // Then frame units to pixels.
    m_scaleX = scaleX * m_pixelsPerUnitX;
    m_scaleY = scaleY * m_pixelsPerUnitY;
    // Measured from the frame's corner, so the frame's top-left lands on pixel (0, 0).
    m_offsetX = (offsetX - m_frame.left()) * m_pixelsPerUnitX;
    m_offsetY = (offsetY - m_frame.top()) * m_pixelsPerUnitY;
    // A zero-sized frame or an extreme extent ratio resets the whole mapping to identity rather
    // than letting NaN reach map.
    if (!std::isfinite(m_scaleX) || !std::isfinite(m_scaleY) || !std::isfinite(m_offsetX) ||
        !std::isfinite(m_offsetY)) {
        m_scaleX = m_scaleY = 1;
        m_offsetX = m_offsetY = 0;
    }
}

QPointF Mapping::map(QPointF logical) const
{
    return {clampCoordinate(logical.x() * m_scaleX + m_offsetX),
            clampCoordinate(logical.y() * m_scaleY + m_offsetY)};
}

QRectF Mapping::mapRect(double x1, double y1, double x2, double y2) const
{
    // Normalising makes width and height positive whatever order the corners come in, and also
    // when an axis is flipped.
    return QRectF(map(x1, y1), map(x2, y2)).normalized();
}

} // namespace kumi::wmf
