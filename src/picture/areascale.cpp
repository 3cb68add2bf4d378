// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/areascale.h"

#include <algorithm>

namespace kumi {

AreaShrinker::AreaShrinker(QSize from, QSize to, QImage::Format format)
    : m_sourceWidth(from.width()), m_sourceHeight(from.height())
{
    // Bytes a pixel: Grayscale8 gives 1, RGB888 3, RGB32 4; any other count returns below and
    // leaves the result null, so isValid is false.
    const int channels = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    const int sw = from.width();
    const int dw = to.width();
    if (to.width() < 1 || to.height() < 1 || dw > sw || to.height() > from.height() ||
        (channels != 1 && channels != 3 && channels != 4))
        return;
    m_result = QImage(to, format);
    if (m_result.isNull())
        return;
    m_channels = channels;
    // Target pixel t spans [t * sw, (t + 1) * sw); source pixel s spans [s * dw, (s + 1) * dw):
    // the weights are their overlaps, the whole target pixel weighing sw.
    m_from.resize(std::size_t(dw));
    m_count.resize(std::size_t(dw));
    // Neighbouring target pixels share at most one source pixel, so there are fewer than sw + dw
    // weights.
    m_weights.reserve(std::size_t(sw + dw));
    for (int t = 0; t < dw; ++t) {
        const std::int64_t begin = std::int64_t(t) * sw;
        const std::int64_t end = begin + sw;
        const int first = int(begin / dw);
        int s = first;
        // Example: sw = 3, dw = 2: target 0 spans [0, 3), taking weight 2 from source 0 and 1 from
        // source 1; target 1 takes 1 from source 1 and 2 from source 2, so each target's weights
        // sum to 3.
        for (; s < sw && std::int64_t(s) * dw < end; ++s) {
            const std::int64_t low = std::max(begin, std::int64_t(s) * dw);
            const std::int64_t high = std::min(end, std::int64_t(s + 1) * dw);
            m_weights.push_back(std::uint32_t(high - low));
        }
        m_from[std::size_t(t)] = first;
        m_count[std::size_t(t)] = s - first;
    }
    m_shrunkRow.resize(std::size_t(dw) * std::size_t(channels));
    m_sum.resize(m_shrunkRow.size());
}

void AreaShrinker::addRow(const uchar* line)
{
    // Rows past the source height are ignored, and an invalid shrinker takes none.
    if (!isValid() || m_sourceRow >= m_sourceHeight)
        return;
    const int sw = m_sourceWidth;
    const int channels = m_channels;
    // The row averaged across, in 1/256ths.
    const std::uint32_t* weight = m_weights.data();
    for (std::size_t t = 0; t < m_from.size(); ++t) {
        std::uint32_t total[4] = {0, 0, 0, 0};
        const uchar* pixel = line + std::size_t(m_from[t]) * channels;
        // The weights are read in the same flat order in which the constructor pushed them.
        for (int k = 0; k < m_count[t]; ++k, ++weight) {
            for (int ch = 0; ch < channels; ++ch)
                total[ch] += pixel[ch] * *weight;
            pixel += channels;
        }
        // Dividing by sw averages the row; multiplying by 256 first keeps eight fractional bits
        // for the pass down, and sw / 2 rounds to nearest.
        for (int ch = 0; ch < channels; ++ch)
            m_shrunkRow[t * channels + ch] =
                std::uint32_t((std::uint64_t(total[ch]) * 256 + sw / 2) / sw);
    }
    // Down, as across: target row t spans [t * sh, (t + 1) * sh), this row
    // [s * dh, (s + 1) * dh); a row may fall into two target rows.
    const std::int64_t sh = m_sourceHeight;
    const std::int64_t dh = m_result.height();
    std::int64_t low = std::int64_t(m_sourceRow) * dh;
    const std::int64_t high = low + dh;
    const std::uint64_t whole = std::uint64_t(sh) * 256;
    // Example: sh = 3, dh = 2: row 0 adds part 2 to target row 0; row 1 adds 1 there, which
    // completes and writes it, then adds 1 to target row 1; row 2 adds 2 and writes row 1.
    while (low < high && m_targetRow < dh) {
        const std::int64_t targetEnd = (m_targetRow + 1) * sh;
        const std::uint64_t part = std::uint64_t(std::min(high, targetEnd) - low);
        for (std::size_t i = 0; i < m_sum.size(); ++i)
            m_sum[i] += std::uint64_t(m_shrunkRow[i]) * part;
        low += std::int64_t(part);
        if (low == targetEnd) {
            uchar* out = m_result.scanLine(m_targetRow);
            // whole is sh * 256: the parts summed for one target row total sh, and the 256 removes
            // the fractional bits.
            for (std::size_t i = 0; i < m_sum.size(); ++i)
                out[i] = uchar((m_sum[i] + whole / 2) / whole);
            std::fill(m_sum.begin(), m_sum.end(), 0);
            ++m_targetRow;
        }
    }
    ++m_sourceRow;
}

QImage shrinkByArea(const QImage& image, QSize size)
{
    AreaShrinker shrinker(image.size(), size, image.format());
    if (image.isNull() || !shrinker.isValid())
        return {};
    // An unchanged size is copied instead of being passed through the shrinker.
    if (size == image.size())
        return image.copy();
    for (int y = 0; y < image.height(); ++y)
        shrinker.addRow(image.constScanLine(y));
    return shrinker.result();
}

} // namespace kumi
