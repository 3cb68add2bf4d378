// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace kumi::wmf {

// A closed polygon cut to `rect`: inside the rectangle it fills exactly as before, with either
// fill rule; what lay outside becomes edges along the rectangle's sides. Hostile files give
// polygons reaching a million pixels beyond the picture, whose every edge the rasteriser
// and the stroker would otherwise walk.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect);

// The parts of an open line of segments that lie in `rect`, each a line of its own.
std::vector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& rect);

} // namespace kumi::wmf
