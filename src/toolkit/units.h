// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>

namespace kumi {

// Rounds to the nearest whole number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Conversions to 16- and 32-bit integers: nearest, halves to even. A value outside the
// range (or not a number) is reported as nullopt, never wrapped.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

// A place and size in twips, e.g. a control's in its parent's coordinates.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

inline TwipsRect twipsRect(const QRectF& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// Twips (1/1440 inch) against pixels at a logical DPI.
struct TwipsScale
{
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;

    static TwipsScale fromDpi(double dpiX, double dpiY);
    // Nearest pixel, halves to even; beyond an int's range the nearest end of it.
    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;
    double toTwipsX(double pixels) const { return pixels * twipsPerPixelX; }
    double toTwipsY(double pixels) const { return pixels * twipsPerPixelY; }
};

} // namespace kumi
