#pragma once

#include <QSizeF>

namespace kumi {

// The preview box's size in twips for a picture whose height / width is `ratio`: fitted
// into 2664 x 1993, the full height from a ratio of 0.75 up. Single precision, as the
// box's width and height are.
QSizeF previewFit(double ratio);

} // namespace kumi
