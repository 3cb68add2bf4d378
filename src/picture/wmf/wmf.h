// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

namespace kumi::wmf {

// True when the bytes begin like a metafile (placeable key 0x9AC6CDD7, or a standard header of type
// 1/2 with header size 9).
bool looksLikeWmf(QByteArrayView bytes);
// The picture's own size in hundredths of a millimetre (from the placeable header's box and units
// per inch, else from the window extent and map mode); nullopt when the file is refused.
std::optional<QSize> ownSizeHimetric(QByteArrayView bytes);
// Plays the metafile scaled to fill `size` pixels on a white background (smooth, antialiased);
// nullopt when refused.
std::optional<QImage> render(QByteArrayView bytes, QSize size);

} // namespace kumi::wmf
