// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QIODevice;

namespace kumi {

// Gives the rows from `top` on, `rows` of them, as a picture `rows` high.
using BandSource = std::function<QImage(int top, int rows)>;

// Writes a picture of `size` pixels to `out` as an uncompressed 24-bit BMP file, asking
// `source` for it in bands of at most `bandRows` rows. A BMP file keeps its rows from the
// bottom up, so the bands are asked for from the bottom band up and written front to
// back: only one band is held at a time, whatever the picture's height. False when the
// picture does not fit a BMP file (4 GB), a band cannot be made or a write fails.
bool writeBmpInBands(QIODevice& out, QSize size, int bandRows, const BandSource& source);

} // namespace kumi
