#include "layout/previewfit.h"

namespace kumi {

namespace {
constexpr double previewWidth = 2664;
constexpr double previewHeight = 1993;
} // namespace

QSizeF previewFit(double ratio)
{
    if (ratio >= 0.75)
        return {static_cast<float>(previewHeight / ratio), previewHeight};
    return {previewWidth, static_cast<float>(ratio * previewWidth)};
}

} // namespace kumi
