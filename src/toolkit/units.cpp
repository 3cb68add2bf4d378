// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/units.h"

#include <cmath>
#include <limits>

namespace kumi {

double roundHalfEven(double value)
{
    // std::nearbyint honours the current rounding mode, which is to-nearest-even unless
    // someone changed it; do it by hand so the result never depends on that.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

namespace {
template <typename Int> std::optional<Int> toInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = roundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}
} // namespace

std::optional<std::int16_t> toInt16(double value)
{
    return toInteger<std::int16_t>(value);
}
std::optional<std::int32_t> toInt32(double value)
{
    return toInteger<std::int32_t>(value);
}

TwipsScale TwipsScale::fromDpi(double dpiX, double dpiY)
{
    TwipsScale scale;
    if (dpiX > 0)
        scale.twipsPerPixelX = 1440.0 / dpiX;
    if (dpiY > 0)
        scale.twipsPerPixelY = 1440.0 / dpiY;
    return scale;
}

namespace {
// Pixels beyond an int's range (a slot sized by a picture of absurd proportions) stop at
// its ends rather than wrapping.
int saturatedPixels(double pixels)
{
    if (std::isnan(pixels))
        return 0;
    const double rounded = roundHalfEven(pixels);
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}
} // namespace

int TwipsScale::toPixelsX(double twips) const
{
    return saturatedPixels(twips / twipsPerPixelX);
}

int TwipsScale::toPixelsY(double twips) const
{
    return saturatedPixels(twips / twipsPerPixelY);
}

} // namespace kumi
