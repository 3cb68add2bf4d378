// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace kumi {

// `image` made smaller, to `size`, each pixel the average of the pixels of `image` its area
// covers (part pixels by the part). For pictures of one, three or four bytes a pixel
// (Grayscale8, RGB888, RGB32) and a size not larger either way; the picture keeps its format.
QImage shrinkByArea(const QImage& image, QSize size);

// The same made as the rows of the larger picture come, one after the other (a decoder's
// rows), so that the larger picture is never held whole: the result and two rows of sums.
class AreaShrinker
{
public:
    // From `from` pixels to `to` (not larger either way), into a picture of `format` (one,
    // three or four bytes a pixel; the rows given are in the same layout).
    AreaShrinker(QSize from, QSize to, QImage::Format format);

    // False when the sizes or the format are not as above, or the result cannot be made.
    bool isValid() const { return !m_result.isNull(); }

    // The next row of the larger picture: from.width() pixels.
    void addRow(const uchar* line);

    // The smaller picture, whole once every row has been added.
    const QImage& result() const { return m_result; }

private:
    // How much of each source pixel falls into each target pixel across.
    std::vector<int> m_from;
    std::vector<int> m_count;
    std::vector<std::uint32_t> m_weights;
    int m_channels = 0;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
    int m_sourceRow = 0; // the next row to come
    int m_targetRow = 0; // the row the sums are for
    std::vector<std::uint32_t> m_shrunkRow;
    std::vector<std::uint64_t> m_sum;
    QImage m_result;
};

} // namespace kumi
