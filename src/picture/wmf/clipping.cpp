// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/clipping.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace kumi::wmf {

namespace {

// One side of the rectangle: the half-plane that keeps the inside.
struct Side
{
    std::function<bool(QPointF)> inside;
    std::function<QPointF(QPointF, QPointF)> cross; // where a segment meets the side's line
};

std::array<Side, 4> sidesOf(const QRectF& r)
{
    const auto atX = [](double x) {
        return [x](QPointF a, QPointF b) {
            const double t = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
    };
    const auto atY = [](double y) {
        return [y](QPointF a, QPointF b) {
            const double t = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + t * (b.x() - a.x()), y);
        };
    };
    const double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    return {Side{[left](QPointF p) { return p.x() >= left; }, atX(left)},
            Side{[right](QPointF p) { return p.x() <= right; }, atX(right)},
            Side{[top](QPointF p) { return p.y() >= top; }, atY(top)},
            Side{[bottom](QPointF p) { return p.y() <= bottom; }, atY(bottom)}};
}

// The part of segment a-b inside `rect` (Liang and Barsky), nullopt when none is.
std::optional<std::pair<QPointF, QPointF>> clipSegment(QPointF a, QPointF b, const QRectF& rect)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const std::array<std::pair<double, double>, 4> edges = {
        std::pair{-dx, a.x() - rect.left()}, std::pair{dx, rect.right() - a.x()},
        std::pair{-dy, a.y() - rect.top()}, std::pair{dy, rect.bottom() - a.y()}};
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{QPointF(a.x() + t0 * dx, a.y() + t0 * dy),
                     QPointF(a.x() + t1 * dx, a.y() + t1 * dy)};
}

} // namespace

QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect)
{
    if (rect.contains(polygon.boundingRect()))
        return polygon;
    // Sutherland and Hodgman: cut by each side in turn. Against a convex window this keeps
    // every inside point's winding number, so both fill rules give what they gave.
    QPolygonF points = polygon;
    if (points.size() > 1 && points.first() == points.last())
        points.removeLast();
    for (const Side& side : sidesOf(rect)) {
        if (points.isEmpty())
            break;
        QPolygonF kept;
        kept.reserve(points.size() + 4);
        QPointF previous = points.last();
        bool previousIn = side.inside(previous);
        for (const QPointF& point : std::as_const(points)) {
            const bool in = side.inside(point);
            if (in != previousIn)
                kept.append(side.cross(previous, point));
            if (in)
                kept.append(point);
            previous = point;
            previousIn = in;
        }
        points = std::move(kept);
    }
    if (points.size() > 1)
        points.append(points.first());
    return points;
}

std::vector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& rect)
{
    if (rect.contains(line.boundingRect()))
        return {line};
    std::vector<QPolygonF> parts;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const auto segment = clipSegment(line[i - 1], line[i], rect);
        if (!segment)
            continue;
        // A part goes on while each segment starts where the last one ended.
        if (parts.empty() || parts.back().last() != segment->first)
            parts.push_back(QPolygonF{segment->first});
        parts.back().append(segment->second);
    }
    return parts;
}

} // namespace kumi::wmf
