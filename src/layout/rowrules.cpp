// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/rowrules.h"

#include "layout/nextslot.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kumi {

double rowStart(const TwipsRect& pattern, double xgap)
{
    return pattern.left + pattern.width + xgap;
}

double justifiedRightEdge(const TwipsRect& pattern, double xgap, double sheetWidth)
{
    return sheetWidth - rowStart(pattern, xgap);
}

std::vector<QRectF> justifiedRow(const std::vector<double>& aspects, double left, double top,
                                 double rightEdge, double xgap, double maxHeight)
{
    // An empty row counts zero gaps, because max with 1 keeps the size_t from wrapping below zero.
    const double gaps = xgap * double(std::max<size_t>(aspects.size(), 1) - 1);
    const double widthPerHeight = std::accumulate(aspects.begin(), aspects.end(), 0.0);
    const double room = rightEdge - left - gaps;
    // For example, rightEdge 10000, left 1000, xgap 100 and aspects 1.5 and 1 give room 8900 and
    // height 3560, so the widths are 5340 and 3560. With no room or no aspects the row takes
    // maxHeight.
    double height = room > 0 && widthPerHeight > 0 ? room / widthPerHeight : maxHeight;
    height = std::min(height, maxHeight);
    std::vector<QRectF> places;
    places.reserve(aspects.size());
    double x = left;
    for (size_t i = 0; i < aspects.size(); ++i) {
        // The last picture ends at the edge itself, whatever the sums' rounding.
        const bool last = i + 1 == aspects.size();
        double width = aspects[i] * height;
        // A row capped by maxHeight keeps the last picture's own width and ends short of the edge.
        if (last && height < maxHeight && room > 0)
            width = rightEdge - x;
        places.emplace_back(x, top, width, height);
        x += width + xgap;
    }
    return places;
}

namespace {

RowsPlaces layByRule(const RowsInput& input)
{
    RowsPlaces result;
    // The template stands as the previous slot, so the first picture goes right of it.
    TwipsRect previous = input.pattern;
    double maxtop = 0;
    for (const QSizeF& size : input.sizes) {
        const SlotPlace place = nextSlotPlace({previous, input.pattern, size.width(),
                                               input.sheetWidth, maxtop, input.xgap, input.ygap});
        maxtop = place.maxtop;
        result.places.emplace_back(place.left, place.top, size.width(), size.height());
        // Each laid place becomes the previous slot, so the next picture sees its true right edge
        // and bottom.
        previous = twipsRect(result.places.back());
    }
    result.lowestEdge = maxtop;
    return result;
}

RowsPlaces layJustified(const RowsInput& input)
{
    RowsPlaces result;
    const double left = rowStart(input.pattern, input.xgap);
    const double right = justifiedRightEdge(input.pattern, input.xgap, input.sheetWidth);
    double top = input.pattern.top;
    double lowest = input.pattern.top + input.pattern.height;
    size_t first = 0;
    while (first < input.sizes.size()) {
        // The row takes pictures at the target height while they fit, one at least.
        std::vector<double> aspects;
        double x = left;
        size_t next = first;
        for (; next < input.sizes.size(); ++next) {
            const QSizeF& size = input.sizes[next];
            // A picture with no height counts as square.
            const double aspect = size.height() > 0 ? size.width() / size.height() : 1;
            const double width = aspect * input.targetHeight;
            // The first picture of a row is always taken, even when it alone passes the right
            // edge.
            if (!aspects.empty() && x + width > right)
                break;
            aspects.push_back(aspect);
            x += width + input.xgap;
        }
        const bool lastRow = next == input.sizes.size();
        // Rows other than the last have no height bound, so they are scaled to the edge even when
        // that makes them taller than the target height.
        const std::vector<QRectF> row =
            justifiedRow(aspects, left, top, right, input.xgap,
                         lastRow ? input.targetHeight : std::numeric_limits<double>::infinity());
        for (const QRectF& place : row) {
            // The bottom of the place before is folded in before each push, so the last picture's
            // bottom never reaches lowestEdge.
            if (!result.places.empty())
                lowest = std::max(lowest, result.places.back().bottom());
            result.places.push_back(place);
        }
        // The pictures of a row share one height, so the first picture's bottom is the row's
        // bottom.
        top = row.front().bottom() + input.ygap;
        first = next;
    }
    result.lowestEdge = lowest;
    return result;
}

} // namespace

RowsPlaces layInRows(const RowsInput& input)
{
    return input.justified ? layJustified(input) : layByRule(input);
}

} // namespace kumi
