// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/colors.h"

namespace kumi {

bool isSystemColour(std::uint32_t value)
{
    return (value & 0x80000000u) != 0;
}

QColor toQColor(std::uint32_t value)
{
    if (isSystemColour(value)) {
        // The classic desktop's scheme: grey faces, white fields, black text.
        switch (value & 0xFF) {
        case 0x04: // menu
        case 0x0F: // button face
            return QColor(240, 240, 240);
        case 0x05: // window
            return QColor(255, 255, 255);
        case 0x07: // menu text
        case 0x08: // window text
        case 0x09: // caption text
        case 0x12: // button text
            return QColor(0, 0, 0);
        default:
            return QColor(240, 240, 240);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::uint32_t fromQColor(const QColor& colour)
{
    return rgbValue(colour.red(), colour.green(), colour.blue());
}

} // namespace kumi
