// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/palette.h"

#include "toolkit/colors.h"

namespace kumi {

namespace {

// Red, green, blue of the first row's cells 0 to 15.
constexpr std::array<std::array<int, 3>, paletteRowLength> sixteen = {{
    {255, 128, 128},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// Top edges of the five rows in twips. Row 0 starts at 240, one cell height; the gaps below are
// 260, then 300.
constexpr std::array<double, 5> rowTops = {240, 500, 800, 1100, 1400};

// Called only from paletteCell with k from 0 to 79, so row is 0 to 4. Each row's first cell has a
// fixed colour and the rest ramp with their index: cell 17 is (230, 25, 90) and cell 31 is (230,
// 235, 230).
std::uint32_t rowColour(int k)
{
    const int row = k / paletteRowLength;
    const bool first = k % paletteRowLength == 0;
    switch (row) {
    case 0:
        return sixteenColour(k);
    case 1:
        return first ? rgbValue(230, 10, 10) : rgbValue(230, 15 * k - 230, 10 * k - 80);
    case 2: {
        const int m = k - 16;
        return first ? rgbValue(20, 250, 20) : rgbValue(15 * m - 230, 250, 15 * m - 230);
    }
    case 3: {
        const int m = k - 32;
        return first ? rgbValue(30, 30, 250) : rgbValue(15 * m - 230, 15 * m - 230, 250);
    }
    // Row 4 ramps all three channels: cell 65 is (10, 10, 8) and cell 79 is (220, 220, 190).
    default: {
        const int m = k - 49;
        return first ? rgbValue(30, 30, 30) : rgbValue(15 * m - 230, 15 * m - 230, 13 * m - 200);
    }
    }
}

} // namespace

std::uint32_t sixteenColour(int entry)
{
    // Out-of-range entries give 0.
    if (entry < 0 || entry >= paletteRowLength)
        return 0;
    const auto& [red, green, blue] = sixteen[entry];
    return rgbValue(red, green, blue);
}

PaletteCell paletteCell(int k)
{
    // Out-of-range k gives a default cell at 0, 0 with colour 0. Cell 17 lies in row 1, column 1:
    // left 120 + 280 = 400, top 500.
    if (k < 0 || k >= paletteCellCount)
        return {};
    const int row = k / paletteRowLength;
    const int column = k % paletteRowLength;
    return {paletteLeft + paletteCellWidth * column, rowTops[row], rowColour(k)};
}

std::array<PaletteCell, paletteCellCount> palette()
{
    std::array<PaletteCell, paletteCellCount> cells;
    for (int k = 0; k < paletteCellCount; ++k)
        cells[k] = paletteCell(k);
    return cells;
}

} // namespace kumi
