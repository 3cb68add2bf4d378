// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/heifboxes.h"

#include <QImage>
#include <QSize>

#include <optional>

struct heif_image;

namespace kumi {

// A picture libheif decoded in the coding it was stored in (YCbCr planes at any chroma
// subsampling, or grey, of 8 to 16 bits, with or without alpha), brought to `size` and made
// RGB: each plane larger than `size` both ways is first averaged down to it, a smaller one
// sampled where each pixel falls, then the pixels turned to RGB by the matrix and range the
// picture's colour profile names (BT.601 full range when it names none, as libheif's own
// conversion does). ARGB32. No plane is made at the picture's own size unless it has more than
// eight bits, so a picture drawn small costs its planes and little more. nullopt when the
// picture is in another coding (RGB planes) or a plane is missing.
std::optional<QImage> heifPlanesToRgb(const heif_image* decoded, QSize size);

// What heifPlanesToRgb holds beside libheif's planes of a picture of `pixels` coded as
// `coding`, in bytes: the 4:2:0 planes libheif gives a grey picture as, the planes' eight-bit
// copies when they have more bits, the planes averaged to `size`, and the picture made.
qint64 heifPlanesToRgbBytes(qint64 pixels, HevcCoding coding, bool alpha, QSize size);

} // namespace kumi
