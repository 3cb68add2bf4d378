// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace kumi {

// The colour picker's cells: 80 labels in five rows of 16, each 280 x 240 twips.
constexpr int paletteCellCount = 80;
constexpr int paletteRowLength = 16;
constexpr double paletteCellWidth = 280;
constexpr double paletteCellHeight = 240;
constexpr double paletteLeft = 120;
// The window's own grey, the colour of a click beside the cells.
constexpr std::uint32_t pickerBackground = 0x00C0C0C0;

struct PaletteCell
{
    double left = 0;          // twips
    double top = 0;           // twips
    std::uint32_t colour = 0; // &H00BBGGRR
};

// Entry 1 to 15 of the 16-colour table of the first row (entry 0 is cell 0's own colour).
std::uint32_t sixteenColour(int entry);

// Cell k (0 to 79): its place and colour. The first row takes the 16-colour table; the
// rows below run from a strong colour towards white (red, green, blue) and from dark grey
// to a warm light grey.
PaletteCell paletteCell(int k);

std::array<PaletteCell, paletteCellCount> palette();

} // namespace kumi
