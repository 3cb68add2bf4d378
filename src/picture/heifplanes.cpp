// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/heifplanes.h"

#include "picture/areascale.h"

#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kumi {

namespace {

// How YCbCr is turned to RGB: the luma weights of red and blue, the range of the samples.
struct YcbcrMatrix
{
    // BT.601 weights. They are kept when the picture has no readable nclx profile, or one naming a
    // matrix not handled below.
    double kr = 0.299;
    double kb = 0.114;
    bool identity = false; // the planes are G, B and R themselves
    bool fullRange = true;
};

// Reads the matrix and range from the picture's nclx profile. When there is no profile it returns
// the defaults: BT.601, full range, not identity.
YcbcrMatrix matrixOf(const heif_image* decoded)
{
    YcbcrMatrix matrix;
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_get_nclx_color_profile(decoded, &nclx).code != heif_error_Ok || !nclx)
        return matrix;
    switch (nclx->matrix_coefficients) {
    case heif_matrix_coefficients_RGB_GBR:
        matrix.identity = true;
        break;
    case heif_matrix_coefficients_ITU_R_BT_709_5:
        matrix.kr = 0.2126;
        matrix.kb = 0.0722;
        break;
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
        matrix.kr = 0.2627;
        matrix.kb = 0.0593;
        break;
    case heif_matrix_coefficients_SMPTE_240M:
        matrix.kr = 0.212;
        matrix.kb = 0.087;
        break;
    default: // BT.601 and what names none
        break;
    }
    // Only a profile that was read can switch to limited range. Without one the samples are taken
    // as full range.
    matrix.fullRange = nclx->full_range_flag != 0;
    heif_nclx_color_profile_free(nclx);
    return matrix;
}

// One plane of the picture as eight-bit samples: libheif's own when it has eight bits, else a
// copy of the upper eight bits of each sample.
QImage eightBitPlane(const heif_image* decoded, heif_channel channel)
{
    // Width and height are asked per channel, because subsampled chroma planes are smaller than
    // luma.
    const int width = heif_image_get_width(decoded, channel);
    const int height = heif_image_get_height(decoded, channel);
    const int bits = heif_image_get_bits_per_pixel_range(decoded, channel);
    int stride = 0;
    const uint8_t* data = heif_image_get_plane_readonly(decoded, channel, &stride);
    if (!data || width <= 0 || height <= 0 || bits < 1 || bits > 16)
        return {};
    if (bits <= 8) {
        if (stride < width)
            return {};
        // Eight-bit planes are wrapped without a copy, so this QImage is only usable while
        // `decoded` lives.
        return QImage(data, width, height, stride, QImage::Format_Grayscale8);
    }
    // Samples above eight bits take two bytes each, so a row must hold at least width * 2 bytes.
    if (stride < width * 2)
        return {};
    QImage copy(width, height, QImage::Format_Grayscale8);
    if (copy.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const uint16_t*>(data + qsizetype(stride) * y);
        uchar* to = copy.scanLine(y);
        for (int x = 0; x < width; ++x)
            to[x] = uchar(std::min(255, from[x] >> (bits - 8)));
    }
    return copy;
}

// A plane at the picture's size: averaged down to it when larger both ways, else as it is,
// sampled where each pixel of the picture falls.
struct FittedPlane
{
    QImage samples;
    std::vector<int> columns; // the plane's column under each of the picture's, or empty
    std::vector<int> rows;
};

// Equal size is passed through. Larger or equal both ways is area-averaged. Anything else keeps
// the plane and builds lookup tables of source columns and rows.
FittedPlane fitted(const QImage& plane, QSize size)
{
    FittedPlane fit;
    if (plane.size() == size) {
        fit.samples = plane;
        return fit;
    }
    if (plane.width() >= size.width() && plane.height() >= size.height()) {
        fit.samples = shrinkByArea(plane, size);
        return fit;
    }
    fit.samples = plane;
    fit.columns.resize(std::size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
        fit.columns[std::size_t(x)] = int(qint64(x) * plane.width() / size.width());
    fit.rows.resize(std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y)
        fit.rows[std::size_t(y)] = int(qint64(y) * plane.height() / size.height());
    return fit;
}

// Empty tables mean the plane already matches the picture, so x indexes it directly.
uchar sampleAt(const FittedPlane& plane, const uchar* row, int x)
{
    return row[plane.columns.empty() ? x : plane.columns[std::size_t(x)]];
}

const uchar* rowAt(const FittedPlane& plane, int y)
{
    return plane.samples.constScanLine(plane.rows.empty() ? y : plane.rows[std::size_t(y)]);
}

int clamped(double value)
{
    // Rounds to the nearest integer before clamping, so 254.6 becomes 255 and -3 becomes 0.
    return std::clamp(int(std::lround(value)), 0, 255);
}

} // namespace

std::optional<QImage> heifPlanesToRgb(const heif_image* decoded, QSize size)
{
    // A null image or an empty target size yields nullopt.
    if (!decoded || size.isEmpty())
        return std::nullopt;
    const heif_colorspace space = heif_image_get_colorspace(decoded);
    const bool grey = space == heif_colorspace_monochrome;
    // RGB planes, or any other colourspace, are refused here.
    if (!grey && space != heif_colorspace_YCbCr)
        return std::nullopt;
    const bool alpha = heif_image_has_channel(decoded, heif_channel_Alpha);
    std::array<heif_channel, 4> channels{heif_channel_Y, heif_channel_Cb, heif_channel_Cr,
                                         heif_channel_Alpha};
    std::array<FittedPlane, 4> planes;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // Grey pictures have no Cb and Cr planes to read. The alpha slot is filled only when the
        // picture carries alpha.
        if ((grey && (i == 1 || i == 2)) || (i == 3 && !alpha))
            continue;
        const QImage plane = eightBitPlane(decoded, channels[i]);
        if (plane.isNull())
            return std::nullopt;
        planes[i] = fitted(plane, size);
        if (planes[i].samples.isNull())
            return std::nullopt;
    }
    const YcbcrMatrix matrix = matrixOf(decoded);
    // Limited range: luma 16 to 235, chroma 16 to 240 around 128.
    const double lumaScale = matrix.fullRange ? 1.0 : 255.0 / 219.0;
    const double lumaOffset = matrix.fullRange ? 0.0 : 16.0;
    const double chromaScale = matrix.fullRange ? 1.0 : 255.0 / 224.0;
    const double kg = 1.0 - matrix.kr - matrix.kb;
    // qRgba below writes unpremultiplied values, which matches Format_ARGB32.
    QImage picture(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        return std::nullopt;
    for (int y = 0; y < size.height(); ++y) {
        const uchar* luma = rowAt(planes[0], y);
        const uchar* blue = grey ? nullptr : rowAt(planes[1], y);
        const uchar* red = grey ? nullptr : rowAt(planes[2], y);
        const uchar* opacity = alpha ? rowAt(planes[3], y) : nullptr;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int a = opacity ? sampleAt(planes[3], opacity, x) : 255;
            const int yy = sampleAt(planes[0], luma, x);
            if (grey) {
                // Grey full-range samples are used as they are. Limited range is rescaled like
                // luma.
                const int v = matrix.fullRange ? yy : clamped((yy - lumaOffset) * lumaScale);
                out[x] = qRgba(v, v, v, a);
                continue;
            }
            const int cb = sampleAt(planes[1], blue, x);
            const int cr = sampleAt(planes[2], red, x);
            if (matrix.identity) {
                // With the identity matrix the Y plane holds green, Cb holds blue and Cr holds
                // red.
                out[x] = qRgba(cr, yy, cb, a);
                continue;
            }
            const double l = (yy - lumaOffset) * lumaScale;
            const double pb = (cb - 128) * chromaScale;
            const double pr = (cr - 128) * chromaScale;
            // Inverts Y = kr R + kg G + kb B, solving for green last from luma. With yy = cb = cr
            // = 128 at full range, every channel is 128.
            const double r = l + 2 * (1 - matrix.kr) * pr;
            const double b = l + 2 * (1 - matrix.kb) * pb;
            const double g = (l - matrix.kr * r - matrix.kb * b) / kg;
            out[x] = qRgba(clamped(r), clamped(g), clamped(b), a);
        }
    }
    return picture;
}

qint64 heifPlanesToRgbBytes(qint64 pixels, HevcCoding coding, bool alpha, QSize size)
{
    // A grey picture comes as 4:2:0 beside the decoder's own.
    const int chromaFormat = coding.chromaFormat == 0 ? 1 : coding.chromaFormat;
    const qint64 grey =
        coding.chromaFormat == 0 ? heifPlaneBytes(pixels, {1, coding.bitDepth}, alpha) : 0;
    // The eight-bit copies are counted only when the coding has more than eight bits, matching
    // eightBitPlane.
    const qint64 copies =
        coding.bitDepth > 8 ? heifPlaneBytes(pixels, {chromaFormat, 8}, alpha) : 0;
    const qint64 drawn = qint64(size.width()) * size.height();
    // Counts one byte per plane at `size` (three, or four with alpha), plus four bytes per output
    // pixel. An 8-bit 4:2:0 picture drawn at 100x100 without alpha costs 30000 + 40000 = 70000
    // bytes.
    return grey + copies + drawn * (alpha ? 4 : 3) + drawn * 4;
}

} // namespace kumi
