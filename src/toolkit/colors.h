// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdint>

namespace kumi {

// Colours are written &H00BBGGRR; a value with the top bit set names a system colour.
constexpr std::uint32_t rgbValue(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

constexpr std::uint32_t systemMenuColour = 0x80000004;
constexpr std::uint32_t systemWindowTextColour = 0x80000008;
constexpr std::uint32_t systemButtonFaceColour = 0x8000000F;

bool isSystemColour(std::uint32_t value);
// An ordinary colour as QColor; system colours as the usual Windows classic values.
QColor toQColor(std::uint32_t value);
std::uint32_t fromQColor(const QColor& colour);

} // namespace kumi
