// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

namespace kumi {

// A picture the user turned on the sheet, in quarter turns clockwise (0 to 3), on top of the
// file's own EXIF orientation, which the decoder applies already.

// `quarterTurns` held to 0 to 3 (a negative count turns anticlockwise).
int quarterTurnsOf(int quarterTurns);

// `size` as the picture shows it after `quarterTurns`: width and height swapped for an odd
// count. Also the other way: the size to decode at for a turned target.
QSize turnedSize(QSize size, int quarterTurns);

// `image` turned clockwise by `quarterTurns`, its format and devicePixelRatio kept.
QImage turnedClockwise(const QImage& image, int quarterTurns);

// A picture decoded by `decode` for a `target` it is shown at after `quarterTurns` (empty:
// its own size): decoded at the target as the file is upright, then turned. nullopt when
// `decode` gives none.
std::optional<QImage> decodeTurned(const std::function<std::optional<QImage>(QSize)>& decode,
                                   QSize target, int quarterTurns);

} // namespace kumi
