// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/areascale.h"

#include <cstdint>
#include <vector>

namespace kumi {

namespace {

// How much of each source pixel falls into each target pixel along one side: for target
// pixel t, the source pixels from[t] .. from[t] + count[t] - 1 with their weights, in units
// where the whole target pixel weighs `source`.
struct Coverage
{
    std::vector<int> from;
    std::vector<int> count;
    std::vector<std::uint32_t> weights; // all target pixels' weights, one after the other
};

Coverage coverage(int source, int target)
{
    Coverage c;
    c.from.resize(std::size_t(target));
    c.count.resize(std::size_t(target));
    c.weights.reserve(std::size_t(source + target));
    for (int t = 0; t < target; ++t) {
        // Target pixel t spans [t * source, (t + 1) * source); source pixel s spans
        // [s * target, (s + 1) * target).
        const std::int64_t begin = std::int64_t(t) * source;
        const std::int64_t end = begin + source;
        const int first = int(begin / target);
        int s = first;
        for (; s < source && std::int64_t(s) * target < end; ++s) {
            const std::int64_t low = std::max(begin, std::int64_t(s) * target);
            const std::int64_t high = std::min(end, std::int64_t(s + 1) * target);
            c.weights.push_back(std::uint32_t(high - low));
        }
        c.from[std::size_t(t)] = first;
        c.count[std::size_t(t)] = s - first;
    }
    return c;
}

} // namespace

QImage shrinkByArea(const QImage& image, QSize size)
{
    const int channels = image.depth() / 8;
    const int sw = image.width();
    const int sh = image.height();
    const int dw = size.width();
    const int dh = size.height();
    if (image.isNull() || dw < 1 || dh < 1 || dw > sw || dh > sh ||
        (channels != 1 && channels != 3 && channels != 4))
        return {};
    QImage result(size, image.format());
    if (result.isNull())
        return {};
    if (size == image.size()) {
        result = image.copy();
        return result;
    }
    const Coverage across = coverage(sw, dw);
    const Coverage down = coverage(sh, dh);
    const std::size_t rowValues = std::size_t(dw) * std::size_t(channels);
    // One source row averaged across, in 1/256ths, and the sum of such rows for a target row.
    std::vector<std::uint32_t> shrunkRow(rowValues);
    std::vector<std::uint64_t> sum(rowValues);
    int shrunkIndex = -1;
    const auto shrinkRow = [&](int y) {
        if (y == shrunkIndex)
            return;
        shrunkIndex = y;
        const uchar* line = image.constScanLine(y);
        const std::uint32_t* weight = across.weights.data();
        for (int t = 0; t < dw; ++t) {
            std::uint32_t total[4] = {0, 0, 0, 0};
            const uchar* pixel = line + std::size_t(across.from[std::size_t(t)]) * channels;
            for (int k = 0; k < across.count[std::size_t(t)]; ++k, ++weight) {
                for (int ch = 0; ch < channels; ++ch)
                    total[ch] += pixel[ch] * *weight;
                pixel += channels;
            }
            for (int ch = 0; ch < channels; ++ch)
                shrunkRow[std::size_t(t) * channels + ch] =
                    std::uint32_t((std::uint64_t(total[ch]) * 256 + sw / 2) / sw);
        }
    };
    const std::uint32_t* weight = down.weights.data();
    const std::uint64_t whole = std::uint64_t(sh) * 256;
    for (int t = 0; t < dh; ++t) {
        std::fill(sum.begin(), sum.end(), 0);
        for (int k = 0; k < down.count[std::size_t(t)]; ++k, ++weight) {
            shrinkRow(down.from[std::size_t(t)] + k);
            for (std::size_t i = 0; i < rowValues; ++i)
                sum[i] += std::uint64_t(shrunkRow[i]) * *weight;
        }
        uchar* out = result.scanLine(t);
        for (std::size_t i = 0; i < rowValues; ++i)
            out[i] = uchar((sum[i] + whole / 2) / whole);
    }
    return result;
}

} // namespace kumi
