// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace kumi {

// `image` made smaller, to `size`, each pixel the average of the pixels of `image` its area
// covers (part pixels by the part). For pictures of one, three or four bytes a pixel
// (Grayscale8, RGB888, RGB32) and a size not larger either way; the picture keeps its format.
QImage shrinkByArea(const QImage& image, QSize size);

} // namespace kumi
