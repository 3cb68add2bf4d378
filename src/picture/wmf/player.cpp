// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/player.h"

#include "picture/wmf/allocationbudget.h"
#include "picture/wmf/clipping.h"
#include "picture/wmf/dib.h"
#include "picture/wmf/metafile.h"
#include "picture/wmf/recordreader.h"
#include "picture/wmf/records.h"
#include "picture/wmf/wmflimits.h"

#include <algorithm>
#include <cmath>

namespace kumi::wmf {

namespace {

// ExtTextOut option bits: opaque fills the box with the background colour, and clipped keeps the
// text inside the box.
constexpr quint16 kEtoOpaque = 0x0002;
constexpr quint16 kEtoClipped = 0x0004;

// Reads a COLORREF: red is the low byte, then green and blue. The top byte is ignored.
QColor readColour(RecordReader& in)
{
    const quint32 ref = in.u32();
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// Bytes of an RGB32 image at four per pixel, the amount handed to leases and given back to the
// budget.
qint64 imageBytes(const QImage& image)
{
    return static_cast<qint64>(image.width()) * image.height() * 4;
}

// The angle of `point` seen from the centre of `box`, as Qt's arcs count it.
double arcAngle(const QRectF& box, QPointF point)
{
    // The radii are floored so a box of zero width or height does not divide by zero.
    const double rx = std::max(box.width() / 2, 1e-9);
    const double ry = std::max(box.height() / 2, 1e-9);
    const QPointF d = point - box.center();
    // y is negated because device rows grow downward while Qt counts arc angles anticlockwise.
    // Dividing by the radii measures the angle on the circle the ellipse is stretched from: the
    // box's top-right corner gives 45° whatever the box's proportions.
    return std::atan2(-d.y() / ry, d.x() / rx) * 180.0 / M_PI;
}

} // namespace

// The handle table is sized once from the header's object count, and the work budget starts full.
Player::Player(const Metafile& file, QRectF frame, double frameUnitsPerInch, QImage& target,
               AllocationBudget& budget)
    : m_file(file), m_mapping(frame, frameUnitsPerInch, target.size()), m_canvas(target),
      m_budget(budget), m_objects(file.objectCount()), m_workLeft(kWorkBudget)
{
}

void Player::play()
{
    for (const Record& record : m_file.records()) {
        // Every record costs at least one unit, even one that draws nothing, so an endless run of
        // no-op records still comes to an end.
        if (!charge(1))
            return;
        playRecord(record);
        if (m_overBudget)
            return;
    }
}

bool Player::charge(double units)
{
    // The negated comparison also catches NaN costs. Once over budget, every later charge fails.
    // Fractional costs round up, so 0.3 costs one unit.
    if (m_overBudget || !(units <= double(m_workLeft))) {
        m_overBudget = true;
        return false;
    }
    m_workLeft -= qint64(std::ceil(units));
    return true;
}

QRectF Player::reachOfPen() const
{
    // A mitred join reaches out up to twice the pen's width (Qt's miter limit).
    const double margin = 2 * penWidth() + 2;
    // A pen 10 pixels wide gives a 22-pixel margin. Shapes clipped to it lose their far-off parts,
    // yet any stroke end that shows stays where it was.
    return QRectF(m_canvas.bounds()).adjusted(-margin, -margin, margin, margin);
}

QRectF Player::touched(const QRectF& box) const
{
    // Only pixels inside both the canvas and the clip's bounding box are counted as work.
    QRectF area = box.normalized() & QRectF(m_canvas.bounds());
    if (m_state.clip)
        area &= QRectF(m_state.clip->boundingRect());
    return area;
}

bool Player::chargePath(const QPainterPath& path, bool fill, bool outline)
{
    const int elements = path.elementCount();
    // Too many elements stops the whole playback, not just this shape.
    if (elements > kMaxPathElements) {
        m_overBudget = true;
        return false;
    }
    // The rasteriser visits every pixel cell along every edge, inside the picture or not,
    // and goes over the edges again for each band of rows its cells fill: its work grows
    // with the edges' length times their number.
    double length = 0;
    // The Manhattan distance between consecutive elements, including the jump from one subpath to
    // the next.
    for (int i = 1; i < elements; ++i) {
        const QPainterPath::Element a = path.elementAt(i - 1);
        const QPainterPath::Element b = path.elementAt(i);
        length += std::abs(b.x - a.x) + std::abs(b.y - a.y);
    }
    const QRectF area = touched(path.controlPointRect());
    const double pixels = area.width() * area.height();
    // A filled 5-element path with length 400 over a 100×100 area costs 5 + 10 000 + 5 × 400 = 12
    // 005 units before any outline.
    double units = elements + pixels;
    if (fill)
        units += double(elements) * length;
    if (outline && (m_state.pen.style & 0x0F) != PsNull) {
        const double width = penWidth();
        // Lines up to 1.5 pixels wide cost only their length. Wider pens add the stroker's outline
        // on both sides plus joins, scaled by the element count.
        if (width > 1.5) // both sides of each edge and a round join or cap at each end
            units += double(elements) * (2 * length + elements * 4 * width) + pixels;
        else
            units += length;
    }
    return charge(units);
}

void Player::playRecord(const Record& record)
{
    RecordReader in(record.params);
    const quint16 f = record.function;
    // Creation records are handled before the switch. createObject fills a table slot for each
    // kind it knows.
    if (createsObject(f)) {
        createObject(f, in);
        return;
    }
    switch (static_cast<Fn>(f)) {
    case Fn::SetBkColor:
    case Fn::SetBkMode:
    case Fn::SetMapMode:
    case Fn::SetRop2:
    case Fn::SetPolyFillMode:
    case Fn::SetTextCharExtra:
    case Fn::SetTextJustification:
    case Fn::SetTextColor:
    case Fn::SetTextAlign:
    case Fn::SetWindowOrg:
    case Fn::SetWindowExt:
    case Fn::SetViewportOrg:
    case Fn::SetViewportExt:
    case Fn::OffsetWindowOrg:
    case Fn::OffsetViewportOrg:
    case Fn::ScaleWindowExt:
    case Fn::ScaleViewportExt:
    case Fn::MoveTo:
        setState(f, in);
        return;
    case Fn::SelectObject:
    case Fn::SelectPalette:
    case Fn::DeleteObject:
    case Fn::SelectClipRegion:
    case Fn::RestoreDc: {
        // The handle is masked to 0–65535, so a negative word names a high index outside the table
        // and is ignored. RestoreDc keeps the sign, because a negative value counts back from the
        // latest save.
        const int word = in.i16();
        if (!in.ok())
            return;
        const Fn fn = static_cast<Fn>(f);
        if (fn == Fn::RestoreDc)
            restoreDc(word);
        else if (fn == Fn::DeleteObject)
            deleteObject(word & 0xFFFF);
        else if (fn == Fn::SelectClipRegion)
            selectClipRegion(word & 0xFFFF);
        else
            selectObject(word & 0xFFFF);
        return;
    }
    case Fn::SaveDc:
        saveDc();
        return;
    case Fn::IntersectClipRect:
        clipRect(in, false);
        return;
    case Fn::ExcludeClipRect:
        clipRect(in, true);
        return;
    case Fn::OffsetClipRgn: {
        const double y = in.i16();
        const double x = in.i16();
        if (in.ok() && m_state.clip) {
            // The offset is converted as a length, the difference of two mapped points, so origins
            // cancel: at two pixels per unit, an offset of 3 moves the clip 6 pixels.
            const QPointF shift = m_mapping.map(x, y) - m_mapping.map(0, 0);
            m_state.clip->translate(qRound(shift.x()), qRound(shift.y()));
        }
        return;
    }
    case Fn::LineTo:
    case Fn::Rectangle:
    case Fn::RoundRect:
    case Fn::Ellipse:
    case Fn::Arc:
    case Fn::Pie:
    case Fn::Chord:
        drawShape(f, in);
        return;
    case Fn::Polygon:
    case Fn::Polyline:
    case Fn::PolyPolygon:
        drawPoly(f, in);
        return;
    case Fn::FillRegion:
    case Fn::PaintRegion:
    case Fn::FrameRegion:
    case Fn::InvertRegion:
        drawRegion(f, in);
        return;
    case Fn::TextOut:
    case Fn::ExtTextOut:
        drawText(f, in);
        return;
    case Fn::StretchDib:
    case Fn::DibStretchBlt:
    case Fn::DibBitBlt:
    case Fn::StretchBlt:
    case Fn::BitBlt:
    case Fn::SetDibToDev:
        drawBitmap(f, in);
        return;
    case Fn::PatBlt:
        patBlt(in);
        return;
    case Fn::SetPixel:
        setPixel(in);
        return;
    default:
        return; // escapes, palettes animation, flood fills and the rest draw nothing here
    }
}

QPointF Player::readPoint(RecordReader& in) const
{
    // Unlike most records, which store y first, these points are stored x first.
    const double x = in.i16();
    const double y = in.i16();
    return {x, y};
}

QRectF Player::readBox(RecordReader& in) const
{
    // Box records store their corners in reverse order: bottom, right, top, left.
    const double bottom = in.i16();
    const double right = in.i16();
    const double top = in.i16();
    const double left = in.i16();
    return m_mapping.mapRect(left, top, right, bottom);
}

void Player::setState(quint16 function, RecordReader& in)
{
    DcState& s = m_state;
    const Fn fn = static_cast<Fn>(function);
    if (fn == Fn::SetBkColor || fn == Fn::SetTextColor) {
        const QColor colour = readColour(in);
        if (in.ok())
            (fn == Fn::SetBkColor ? s.bkColor : s.textColor) = colour;
        return;
    }
    // The others hold one word first; some writers pad it with a second.
    const int word = in.i16();
    if (!in.ok())
        return;
    switch (fn) {
    case Fn::SetBkMode:
        // Only 1 (transparent) and 2 (opaque) change the mode; any other value is ignored.
        if (word == 1 || word == 2)
            s.bkOpaque = word == 2;
        return;
    case Fn::SetRop2:
        // Values outside the 16 binary raster operations leave the current one in place.
        if (word >= 1 && word <= 16)
            s.rop2 = word;
        return;
    case Fn::SetPolyFillMode:
        if (word == 1 || word == 2)
            s.windingFill = word == 2;
        return;
    case Fn::SetTextCharExtra:
        s.charExtra = word;
        return;
    case Fn::SetTextJustification: {
        const int extra = in.i16();
        if (in.ok()) {
            // A negative break count is kept as 0, which turns justification off in drawText.
            s.breakCount = std::max(word, 0);
            s.breakExtra = extra;
        }
        return;
    }
    case Fn::SetTextAlign:
        s.textAlign = word & 0xFFFF;
        return;
    case Fn::SetMapMode:
        // An unknown mode leaves both the mode and the mapping untouched.
        if (word < MmText || word > MmAnisotropic)
            return;
        s.mapMode = word;
        break;
    case Fn::MoveTo:
    case Fn::SetWindowOrg:
    case Fn::SetViewportOrg:
    case Fn::OffsetWindowOrg:
    case Fn::OffsetViewportOrg:
    case Fn::SetWindowExt:
    case Fn::SetViewportExt: {
        // Points are stored y first.
        const QPointF at(in.i16(), word);
        if (!in.ok())
            return;
        if (fn == Fn::MoveTo) {
            s.position = at;
            return;
        }
        if (fn == Fn::SetWindowExt || fn == Fn::SetViewportExt) {
            if (at.x() == 0 || at.y() == 0)
                return; // an empty extent would divide by zero; a device refuses it too
            (fn == Fn::SetWindowExt ? s.windowExt : s.viewportExt) = QSizeF(at.x(), at.y());
            break;
        }
        const bool window = fn == Fn::SetWindowOrg || fn == Fn::OffsetWindowOrg;
        QPointF& org = window ? s.windowOrg : s.viewportOrg;
        // The Offset records add to the current origin; the Set records replace it.
        org = fn == Fn::OffsetWindowOrg || fn == Fn::OffsetViewportOrg ? org + at : at;
        break;
    }
    case Fn::ScaleWindowExt:
    case Fn::ScaleViewportExt: {
        const double yDenom = word;
        const double yNum = in.i16();
        const double xDenom = in.i16();
        const double xNum = in.i16();
        std::optional<QSizeF>& ext = fn == Fn::ScaleWindowExt ? s.windowExt : s.viewportExt;
        // Scaling needs an extent already set. A zero numerator would make an empty extent, so it
        // is ignored.
        if (!in.ok() || !ext || xDenom == 0 || yDenom == 0 || xNum == 0 || yNum == 0)
            return;
        // An extent of 100×50 scaled by 3/2 across and 1/2 down becomes 150×25.
        ext = QSizeF(ext->width() * xNum / xDenom, ext->height() * yNum / yDenom);
        break;
    }
    default:
        return;
    }
    // Only records that reach this point rebuild the mapping: map mode, origins and extents. Every
    // other record returned earlier.
    m_mapping.update(s);
}

std::optional<Brush> Player::patternBrush(RecordReader& in, int style)
{
    // Once the decoded-pixel cap is passed, pattern brushes fail, and createObject stores a null
    // brush in their place.
    if (m_decodedPixels > kMaxDecodedPixels)
        return std::nullopt;
    std::optional<QImage> image;
    if (style == BsPattern && in.has(32)) {
        // An old device-dependent pattern: a bitmap header, a pointer and reserved bytes before the
        // bits.
        const QByteArrayView head = in.bytes(10);
        in.skip(4 + 18);
        // The 10 header bytes are joined to the bits after the skipped bytes so decodeBitmap16
        // sees one contiguous bitmap. Clear bits become black and set bits white.
        QByteArray bitmap(head.data(), head.size());
        bitmap.append(in.rest().data(), in.rest().size());
        image = decodeBitmap16(bitmap, qRgb(0, 0, 0), qRgb(255, 255, 255), m_budget);
    } else {
        // The DIB form opens with its colour-usage word. Only 1 selects palette indices; every
        // other value reads the table as RGB.
        const int usage = in.u16();
        image = decodeDib(in.rest(), usage == 1 ? ColorUsage::PaletteIndices : ColorUsage::Rgb,
                          m_state.palette.colors, m_budget);
    }
    if (!image)
        return std::nullopt;
    Brush brush;
    brush.style = BsDibPattern;
    brush.pattern = *image;
    // The pattern's bytes stay taken while the brush lives anywhere: in the object table,
    // selected, or in a saved device context.
    brush.lease = AllocationLease::adopt(m_budget, imageBytes(*image));
    // The pixels count toward the decode cap before the work charge, so a brush refused for work
    // still uses up the cap.
    m_decodedPixels += qint64(image->width()) * image->height();
    if (!charge(double(image->width()) * image->height()))
        return std::nullopt;
    return brush;
}

void Player::createObject(quint16 function, RecordReader& in)
{
    // Every creation takes a slot, even one that failed, so later indexes stay where the writer put
    // them.
    GdiObject object = Pen{PsNull, 0, Qt::black};
    switch (static_cast<Fn>(function)) {
    case Fn::CreatePenIndirect: {
        Pen pen;
        pen.style = in.u16();
        // A negative width is taken as its magnitude. The skipped word is the unused second half
        // of the width point.
        pen.width = std::abs(int(in.i16()));
        in.skip(2);
        pen.color = readColour(in);
        if (in.ok())
            object = pen;
        break;
    }
    case Fn::CreateBrushIndirect: {
        Brush brush;
        brush.style = in.u16();
        brush.color = readColour(in);
        brush.hatch = in.u16();
        // The brush keeps its colour, so a pattern style named here paints solid in that colour.
        if (brush.style != BsSolid && brush.style != BsNull && brush.style != BsHatched)
            brush.style = BsSolid; // a pattern named without its bitmap
        if (in.ok())
            object = brush;
        else
            object = Brush{BsNull, Qt::white, 0, {}};
        break;
    }
    case Fn::CreateFontIndirect: {
        Font font;
        font.height = in.i16();
        font.width = in.i16();
        font.escapement = in.i16();
        in.skip(2);
        font.weight = in.i16();
        font.italic = in.u8() != 0;
        font.underline = in.u8() != 0;
        font.strikeOut = in.u8() != 0;
        font.charset = in.u8();
        in.skip(4);
        if (in.ok()) {
            // The face name is at most 32 bytes and is cut at the first NUL. A name with no NUL
            // keeps all the bytes present.
            const QByteArrayView face = in.rest().first(std::min<qsizetype>(in.remaining(), 32));
            const qsizetype end = face.indexOf('\0');
            font.face = (end < 0 ? face : face.first(end)).toByteArray();
            object = font;
        }
        break;
    }
    case Fn::CreatePalette: {
        Palette palette;
        in.skip(2);
        const int count = in.u16();
        if (in.ok() && in.has(qsizetype(count) * 4) &&
            (palette.lease = AllocationLease::take(m_budget, qint64(count) * 4))) {
            for (int i = 0; i < count; ++i) {
                const int r = in.u8();
                const int g = in.u8();
                const int b = in.u8();
                in.skip(1);
                palette.colors.append(qRgb(r, g, b));
            }
        }
        // A palette whose entries were short or over budget still fills the slot, with no colours.
        object = palette;
        break;
    }
    case Fn::CreatePatternBrush:
    case Fn::DibCreatePatternBrush: {
        // The old form has no style word and is always a device-dependent pattern. The DIB form
        // reads its style, and patternBrush then reads the usage word.
        const int style =
            function == quint16(Fn::CreatePatternBrush) ? int(BsPattern) : int(in.u16());
        std::optional<Brush> brush = patternBrush(in, style);
        object = brush ? *brush : Brush{BsNull, Qt::white, 0, {}};
        break;
    }
    case Fn::CreateRegion: {
        Region region;
        // Exactly 8 bytes are read as one bounding rectangle.
        if (in.remaining() ==
            8) { // some writers store only the rectangle, as the rectangle records do
            const int bottom = in.i16();
            const int right = in.i16();
            const int top = in.i16();
            const int left = in.i16();
            region.rects.push_back(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
            object = region;
            break;
        }
        in.skip(2 + 2 + 4 + 2); // chain, type, count, size
        const int scans = in.i16();
        in.skip(2);
        const int left = in.i16();
        const int top = in.i16();
        const int right = in.i16();
        const int bottom = in.i16();
        if (!in.ok())
            break;
        bool fits = true;
        // A region with no scans is just its bounding box.
        if (scans <= 0) {
            region.rects.push_back(QRect(QPoint(left, top), QPoint(right, bottom)).normalized());
        } else {
            for (int i = 0; i < scans; ++i) {
                const int count = in.u16();
                const int scanTop = in.i16();
                const int scanBottom = in.i16();
                // Each scan holds a count, top and bottom, count/2 x pairs, and then the count
                // again. A count of 4 needs 8 + 2 more bytes. A short scan leaves the slot holding
                // the placeholder pen.
                if (!in.ok() || !in.has(qsizetype(count / 2) * 4 + 2)) {
                    fits = false; // the slot is taken, but by no region
                    break;
                }
                for (int j = 0; j < count / 2; ++j) {
                    const int x1 = in.i16();
                    const int x2 = in.i16();
                    // Pairs past kMaxRegionRects are still read, so the reader stays in step with
                    // the scans, but they are not kept.
                    if (region.rects.size() < size_t(kMaxRegionRects))
                        region.rects.push_back(
                            QRect(QPoint(x1, scanTop), QPoint(x2, scanBottom)).normalized());
                }
                in.skip(2);
            }
        }
        // Each QRect is charged at 16 bytes. A region without its lease is not stored either.
        region.lease = AllocationLease::take(m_budget, qint64(region.rects.size()) * 16);
        if (fits && region.lease)
            object = region;
        break;
    }
    default:
        // Functions not handled above take no slot.
        return;
    }
    m_objects.add(std::move(object));
}

void Player::selectObject(int index)
{
    const GdiObject* object = m_objects.at(index);
    if (!object)
        return;
    // The selected object is copied into the state. A later DeleteObject therefore leaves the
    // selected pen, brush or palette in use, and a brush's shared lease keeps its pattern charged.
    if (const Pen* pen = std::get_if<Pen>(object))
        m_state.pen = *pen;
    else if (const Brush* brush = std::get_if<Brush>(object))
        m_state.brush = *brush;
    else if (const Font* font = std::get_if<Font>(object))
        m_state.font = *font;
    else if (const Palette* palette = std::get_if<Palette>(object))
        m_state.palette = *palette;
    else if (const Region* region = std::get_if<Region>(object)) {
        // Selecting a region replaces the clip. If the region is too costly, the old clip stays.
        if (const auto device = deviceRegion(*region))
            setClip(*device);
    }
}

void Player::deleteObject(int index)
{
    m_objects.remove(index);
}

void Player::saveDc()
{
    // Saves past the cap are only counted, so RestoreDc depths still line up with the writer's.
    if (m_saved.size() >= size_t(kMaxSavedStates)) {
        ++m_unsavedDepth;
        return;
    }
    m_saved.push_back(m_state);
}

void Player::restoreDc(int which)
{
    // Negative counts back from the latest save, positive names a save by its depth.
    int depth = static_cast<int>(m_saved.size()) + m_unsavedDepth;
    // With three saves, -1 targets index 2, the latest, and 1 targets index 0, the first, which
    // drops the two above it.
    int target = which < 0 ? depth + which : which - 1;
    if (which == 0 || target < 0 || target >= depth)
        return;
    // Uncounted saves sit above every stored one, so they are peeled off first.
    while (depth > target + 1 && m_unsavedDepth > 0) {
        --m_unsavedDepth;
        --depth;
    }
    // If the target is itself a save past the cap, only the counter drops, because its state was
    // never kept.
    if (m_unsavedDepth > 0 && depth == target + 1) {
        --m_unsavedDepth; // the state saved past the cap is lost; keep the current one
        return;
    }
    // Every save above the target is dropped and the target itself is consumed, so a restore can
    // be used only once.
    m_saved.resize(static_cast<size_t>(target) + 1);
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    // The restored state may carry other origins, extents or map mode, so the mapping is rebuilt.
    m_mapping.update(m_state);
}

std::optional<QRegion> Player::deviceRegion(const Region& region)
{
    // Joined pairwise: adding rectangles one by one to a region costs the square of their number.
    std::vector<QRegion> parts;
    parts.reserve(region.rects.size());
    for (const QRect& r : region.rects)
        parts.emplace_back(
            m_mapping.mapRect(r.left(), r.top(), r.right(), r.bottom()).toAlignedRect());
    // Each round halves the list and the odd one out is carried forward: 5 parts become 3, then 2,
    // then 1. Writing at i/2 never overwrites a part not yet read, because i/2 ≤ i.
    while (parts.size() > 1) {
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            // Crossing bands can make a join far larger than its parts: each costs its size.
            parts[i / 2] = parts[i].united(parts[i + 1]);
            if (parts[i / 2].rectCount() > kMaxDeviceRegionRects ||
                !charge(parts[i / 2].rectCount())) {
                m_overBudget = true;
                return std::nullopt;
            }
        }
        if (parts.size() % 2)
            parts[parts.size() / 2] = parts.back();
        parts.resize((parts.size() + 1) / 2);
    }
    // A region with no rectangles becomes an empty QRegion, which as a clip hides everything.
    return parts.empty() ? QRegion() : parts.front();
}

void Player::setClip(QRegion region)
{
    if (!charge(region.rectCount()))
        return;
    // Too many rectangles widen the clip to their bounding box instead of being refused.
    if (region.rectCount() > kMaxRegionRects)
        region = region.boundingRect();
    // The clip is kept in device pixels, limited to the canvas.
    m_state.clip = region & m_canvas.bounds();
}

void Player::clipRect(RecordReader& in, bool exclude)
{
    const QRectF r = readBox(in);
    if (!in.ok())
        return;
    // Corners are rounded, and the right and bottom edges are pulled in by one, because QRect is
    // inclusive. Mapped edges 10.0 to 20.0 give pixels 10 to 19, ten pixels wide.
    const QRect pixels(QPoint(qRound(r.left()), qRound(r.top())),
                       QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
    // With no clip, the whole canvas is the starting region, so an exclusion cuts a hole in it.
    const QRegion current = m_state.clip ? *m_state.clip : QRegion(m_canvas.bounds());
    if (!charge(current.rectCount()))
        return;
    setClip(exclude ? current.subtracted(pixels) : current.intersected(pixels));
}

void Player::selectClipRegion(int index)
{
    const GdiObject* object = m_objects.at(index);
    const Region* region = object ? std::get_if<Region>(object) : nullptr;
    if (!region) {
        m_state.clip.reset(); // selecting no region lifts the clip
        return;
    }
    if (const auto device = deviceRegion(*region))
        setClip(*device);
}

double Player::penWidth() const
{
    // The pixel lengths along x and y are averaged and then clamped. A width-0 pen gives 1 pixel.
    // Width 4 at scales 2 and 0.5 gives (8 + 2) / 2 = 5.
    const double width =
        (m_mapping.lengthX(m_state.pen.width) + m_mapping.lengthY(m_state.pen.width)) / 2;
    return std::clamp(width, 1.0, kMaxDeviceCoordinate / 100);
}

void Player::drawShape(quint16 function, RecordReader& in)
{
    if (function == quint16(Fn::LineTo)) {
        const double y = in.i16();
        const double x = in.i16();
        if (!in.ok())
            return;
        // The current position moves in logical units even when the line is later clipped away or
        // refused.
        const QPolygonF line{m_mapping.map(m_state.position), m_mapping.map(x, y)};
        m_state.position = {x, y};
        QPainterPath path;
        // Clipping to the pen's reach drops the parts far outside the picture, whose edges would
        // otherwise cost rasteriser work.
        for (const QPolygonF& part : clipPolyline(line, reachOfPen()))
            path.addPolygon(part);
        if (path.isEmpty() || !chargePath(path, false, true))
            return;
        m_canvas.drawPath(path, false, m_state, penWidth());
        return;
    }
    QPointF end;
    QPointF start;
    double cornerHeight = 0;
    double cornerWidth = 0;
    const bool arcs = function == quint16(Fn::Arc) || function == quint16(Fn::Pie) ||
                      function == quint16(Fn::Chord);
    if (arcs) {
        // Arc records store the end point before the start point, each y first.
        end.setY(in.i16());
        end.setX(in.i16());
        start.setY(in.i16());
        start.setX(in.i16());
    } else if (function == quint16(Fn::RoundRect)) {
        cornerHeight = in.i16();
        cornerWidth = in.i16();
    }
    const QRectF box = readBox(in);
    if (!in.ok())
        return;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (static_cast<Fn>(function)) {
    case Fn::Rectangle:
        path.addRect(box);
        break;
    case Fn::RoundRect:
        // The record gives the corner ellipse's full width and height. They are halved to radii
        // and capped at half the box.
        path.addRoundedRect(box, std::min(m_mapping.lengthX(cornerWidth) / 2, box.width() / 2),
                            std::min(m_mapping.lengthY(cornerHeight) / 2, box.height() / 2));
        break;
    case Fn::Ellipse:
        path.addEllipse(box);
        break;
    default: {
        const double from = arcAngle(box, m_mapping.map(start));
        double sweep = arcAngle(box, m_mapping.map(end)) - from;
        // The sweep is kept in (0, 360], so equal start and end angles draw the whole ellipse.
        // From 90° to 0° gives -90°, which becomes 270° anticlockwise.
        while (sweep <= 0)
            sweep += 360;
        if (function == quint16(Fn::Pie)) {
            path.moveTo(box.center());
            path.arcTo(box, from, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, from);
            path.arcTo(box, from, sweep);
            if (function == quint16(Fn::Chord))
                path.closeSubpath();
        }
    }
    }
    // Only Arc is outline-only. Fill work is charged only when the brush is not null.
    const bool fill = function != quint16(Fn::Arc);
    if (chargePath(path, fill && m_state.brush.style != BsNull, true))
        m_canvas.drawPath(path, fill, m_state, penWidth());
}

void Player::drawPoly(quint16 function, RecordReader& in)
{
    std::vector<int> counts;
    if (function == quint16(Fn::PolyPolygon)) {
        const int polygons = in.u16();
        // PolyPolygon holds a polygon count, then one point count per polygon, then all the
        // points.
        if (!in.ok() || !in.has(qsizetype(polygons) * 2))
            return;
        qsizetype points = 0;
        for (int i = 0; i < polygons; ++i) {
            counts.push_back(in.u16());
            points += counts.back();
        }
        // The point total is a sum of 16-bit counts in a qsizetype, so it cannot overflow before
        // being checked against the bytes present.
        if (!in.has(points * 4))
            return;
        if (points + polygons > kMaxPathElements) {
            m_overBudget = true;
            return;
        }
    } else {
        // A negative count is rejected rather than read as an unsigned size.
        const int count = in.i16();
        if (!in.ok() || count < 0 || !in.has(qsizetype(count) * 4))
            return;
        counts.push_back(count);
    }
    QPainterPath path;
    path.setFillRule(m_state.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    const bool closed = function != quint16(Fn::Polyline);
    const QRectF reach = reachOfPen();
    for (const int count : counts) {
        QPolygonF polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i)
            polygon.append(m_mapping.map(readPoint(in)));
        // An open line may split into several pieces where it leaves the reach. A closed polygon
        // is clipped as a polygon so it stays closed.
        if (!closed) {
            for (const QPolygonF& part : clipPolyline(polygon, reach))
                path.addPolygon(part);
            continue;
        }
        polygon = clipPolygon(polygon, reach);
        if (polygon.isEmpty())
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    if (!in.ok() || path.isEmpty() ||
        !chargePath(path, closed && m_state.brush.style != BsNull, true))
        return;
    m_canvas.drawPath(path, closed, m_state, penWidth());
}

void Player::drawRegion(quint16 function, RecordReader& in)
{
    // A region handle, read as an unsigned word.
    const GdiObject* object = m_objects.at(in.u16());
    const Region* region = object ? std::get_if<Region>(object) : nullptr;
    if (!in.ok() || !region)
        return;
    const std::optional<QRegion> device = deviceRegion(*region);
    if (!device)
        return;
    // Filled as a path of the region's rectangles within the picture, which is all it shows.
    const auto fill = [&](const QRegion& shape, const Brush& brush, const DcState& state) {
        QPainterPath path;
        // Only the part inside the canvas becomes path edges.
        path.addRegion(shape & m_canvas.bounds());
        if (chargePath(path, brush.style != BsNull, false))
            m_canvas.fillPath(path, brush, state);
    };
    switch (static_cast<Fn>(function)) {
    case Fn::PaintRegion:
        fill(*device, m_state.brush, m_state);
        return;
    case Fn::InvertRegion: {
        DcState inverted = m_state;
        // InvertRegion uses R2Not with a default brush, so the pixels are inverted whatever brush
        // is selected.
        inverted.rop2 = R2Not;
        fill(*device, Brush{}, inverted);
        return;
    }
    default:
        break;
    }
    // FillRegion and FrameRegion carry a brush handle after the region handle.
    const GdiObject* brushObject = m_objects.at(in.u16());
    const Brush* brush = brushObject ? std::get_if<Brush>(brushObject) : nullptr;
    if (!in.ok() || !brush)
        return;
    if (function == quint16(Fn::FillRegion)) {
        fill(*device, *brush, m_state);
        return;
    }
    // The frame's thickness is capped at the canvas's longer side. Height is stored before width.
    const int limit = std::max(m_canvas.bounds().width(), m_canvas.bounds().height());
    const int height = qRound(std::min<double>(m_mapping.lengthY(in.i16()), limit));
    const int width = qRound(std::min<double>(m_mapping.lengthX(in.i16()), limit));
    if (!in.ok() || !charge(3.0 * device->rectCount()))
        return;
    // A frame is the region less itself shrunk by the frame's width and height; region
    // arithmetic keeps that linear in the region's rectangles.
    const QRegion inner = device->translated(width, height) & device->translated(-width, -height);
    const QRegion frame = device->subtracted(inner);
    if (frame.rectCount() > kMaxDeviceRegionRects) {
        m_overBudget = true;
        return;
    }
    fill(frame, *brush, m_state);
}

void Player::drawText(quint16 function, RecordReader& in)
{
    QPointF reference;
    QByteArrayView bytes;
    int options = 0;
    std::optional<QRectF> box;
    std::vector<double> dx;
    if (function == quint16(Fn::TextOut)) {
        const int count = in.i16();
        // TextOut holds the count, the string padded to an even length, and then y and x.
        if (count < 0 || !in.has(count + (count % 2)))
            return;
        bytes = in.bytes(count);
        in.skip(count % 2);
        const double y = in.i16();
        const double x = in.i16();
        reference = {x, y};
    } else {
        const double y = in.i16();
        const double x = in.i16();
        reference = {x, y};
        const int count = in.i16();
        options = in.u16();
        // The box is present only when the opaque or clipped bit is set.
        if (options & (kEtoOpaque | kEtoClipped)) {
            const double left = in.i16();
            const double top = in.i16();
            const double right = in.i16();
            const double bottom = in.i16();
            box = m_mapping.mapRect(left, top, right, bottom);
        }
        if (!in.ok() || count < 0 || !in.has(count))
            return;
        bytes = in.bytes(count);
        in.skip(count % 2);
        // Spacing is optional: a writer may leave it out or store it short.
        if (in.ok() && in.has(qsizetype(count) * 2)) {
            for (int i = 0; i < count; ++i)
                dx.push_back(in.i16());
        }
    }
    // An empty string is still drawn when there is a box, so an opaque box alone gets filled.
    if (bytes.isEmpty() && !box)
        return;

    const Font& logFont = m_state.font;
    const bool updatesPosition = m_state.textAlign & TaUpdateCp;
    // With update-current-position set, the text starts at the current position and the stored
    // reference point is ignored.
    if (updatesPosition)
        reference = m_state.position;

    const QByteArrayView faceBytes = logFont.face;
    const bool symbolFace = logFont.charset == 2 && faceBytes.contains(QByteArrayView("Symbol"));
    // Symbol text is turned into Greek and mathematical characters, which a
    // Unicode serif font draws; the symbol-encoded fonts here would not.
    const QString face =
        symbolFace ? QStringLiteral("serif")
                   : m_codec.decode(faceBytes, logFont.charset == 2 ? 0 : logFont.charset);

    std::vector<TextCharacter> characters;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Multi-byte charsets can take several bytes per character. Their spacing entries are
        // summed into one advance.
        const int length = TextCodec::characterLength(bytes.sliced(at), logFont.charset);
        TextCharacter c;
        c.text = m_codec.decode(bytes.sliced(at, length), logFont.charset, symbolFace);
        if (!dx.empty()) {
            double advance = 0;
            for (int i = 0; i < length; ++i)
                advance += dx[at + i];
            c.advance = m_mapping.lengthX(advance);
        }
        characters.push_back(std::move(c));
        at += length;
    }

    // Negative heights give the em, positive ones the whole cell; zero asks for the usual size.
    const double em = m_mapping.lengthY(logFont.height == 0 ? 12 : std::abs(logFont.height));
    if (em > 4.0 * std::max(m_canvas.bounds().width(), m_canvas.bounds().height()))
        return; // larger than anything it could show; glyphs that size only cost
    QFont font = m_canvas.font(logFont, face, em);
    if (logFont.height > 0) {
        // A positive height asks for the whole cell, so the em is scaled by em over cell. Asking
        // for 20 where that font's cell is 24 gives an em of about 16.7.
        const double cell = QFontMetricsF(font).height();
        if (cell > 0)
            font = m_canvas.font(logFont, face, em * em / cell);
    }
    if (m_state.charExtra != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_mapping.lengthX(m_state.charExtra));
    if (m_state.breakCount > 0) // justified text: the extra room goes to its spaces
        font.setWordSpacing(m_mapping.lengthX(m_state.breakExtra) / m_state.breakCount);
    double rotation = logFont.escapement / 10.0;
    // Mirroring exactly one axis turns anticlockwise into clockwise. Mirroring both cancels out.
    if (m_mapping.flipsY() != m_mapping.flipsX())
        rotation = -rotation;

    // A glyph is an outline of a few dozen edges filled over the rows it covers, over all of
    // its square that lies in the picture, upright or turned: large glyphs are not cached,
    // so each costs its area again (32,000 of 200 pixels at one spot took seconds when an
    // upright one was counted at an eighth of it).
    const QRectF bounds(m_canvas.bounds());
    const double glyphRows = std::min(2 * em, bounds.height());
    const double glyphPixels = std::min(em * em, bounds.width() * bounds.height());
    // An em of 50 on an 800×600 canvas costs 64 × 100 + 8 × 2500 = 26 400 units per glyph.
    const double perGlyph = 64 * glyphRows + 8 * glyphPixels;
    double units = double(characters.size()) * perGlyph;
    if (box && (options & kEtoOpaque))
        units += touched(*box).width() * touched(*box).height();
    if (!charge(units))
        return;

    const QRectF clip = box && (options & kEtoClipped) ? *box : QRectF();
    const double advance = m_canvas.drawText(
        m_mapping.map(reference), characters, font, rotation, m_state,
        box && (options & kEtoOpaque) ? box : std::nullopt,
        box && (options & kEtoClipped) ? std::optional<QRectF>(clip) : std::nullopt);
    if (updatesPosition && m_mapping.lengthX(1) > 0)
        m_state.position.rx() += advance / m_mapping.lengthX(1) * (m_mapping.flipsX() ? -1 : 1);
}

void Player::drawBitmap(quint16 function, RecordReader& in)
{
    const Fn fn = static_cast<Fn>(function);
    // The forms without a bitmap carry a reserved word after the raster operation instead.
    const bool noBitmap = (fn == Fn::DibBitBlt || fn == Fn::DibStretchBlt || fn == Fn::BitBlt ||
                           fn == Fn::StretchBlt) &&
                          in.remaining() == qsizetype(function >> 8) * 2;
    quint32 rop = 0x00CC0020;
    int usage = 0;
    double srcX = 0, srcY = 0, srcW = -1, srcH = -1;
    double x = 0, y = 0, w = 0, h = 0;
    if (fn == Fn::SetDibToDev) {
        usage = in.u16();
        in.skip(4); // scan count and first scan
        srcY = in.i16();
        srcX = in.i16();
        // SetDibToDev copies without stretching, so the source size doubles as the target size.
        h = srcH = in.i16();
        w = srcW = in.i16();
        y = in.i16();
        x = in.i16();
    } else {
        rop = in.u32();
        if (fn == Fn::StretchDib)
            usage = in.u16();
        if (noBitmap)
            in.skip(2);
        if (fn == Fn::StretchDib || fn == Fn::DibStretchBlt || fn == Fn::StretchBlt) {
            srcH = in.i16();
            srcW = in.i16();
            srcY = in.i16();
            srcX = in.i16();
            h = in.i16();
            w = in.i16();
        } else {
            srcY = in.i16();
            srcX = in.i16();
            h = srcH = in.i16();
            w = srcW = in.i16();
        }
        y = in.i16();
        x = in.i16();
    }
    if (!in.ok())
        return;
    const QPointF corner = m_mapping.map(x, y);
    const QRectF target(corner, m_mapping.map(x + w, y + h)); // may be mirrored: not normalised
    const QRectF area = touched(target);
    // The third byte of the raster operation indexes the ternary operation. These five (black,
    // white, invert the destination, copy the pattern and invert with the pattern) never read the
    // source, so no bitmap is decoded.
    const quint8 index = static_cast<quint8>(rop >> 16);
    if (noBitmap || index == 0x00 || index == 0xFF || index == 0x55 || index == 0xF0 ||
        index == 0x5A) {
        if (charge(area.width() * area.height())) // the bitmap plays no part
            m_canvas.patBlt(target.normalized(), rop, m_state);
        return;
    }
    if (m_decodedPixels > kMaxDecodedPixels)
        return; // enough bitmaps: a small file must not keep us decoding for minutes
    std::optional<QImage> image;
    if (fn == Fn::BitBlt || fn == Fn::StretchBlt)
        image = decodeBitmap16(in.rest(), m_state.textColor.rgb(), m_state.bkColor.rgb(), m_budget);
    else
        image = decodeDib(in.rest(), usage == 1 ? ColorUsage::PaletteIndices : ColorUsage::Rgb,
                          m_state.palette.colors, m_budget);
    if (!image)
        return;
    m_decodedPixels += qint64(image->width()) * image->height();
    // Decoding costs each pixel of the bitmap, smooth scaling a few for each pixel drawn.
    if (!charge(double(image->width()) * image->height() + 4 * area.width() * area.height())) {
        // The image's bytes go back to the budget on both paths, because a drawn bitmap is not
        // kept after its record.
        m_budget.give(imageBytes(*image));
        return;
    }
    // The device-independent records count a bottom-up bitmap's source rows from its bottom.
    const bool fromBottom = (fn == Fn::StretchDib || fn == Fn::SetDibToDev) &&
                            in.remaining() >= 12 && RecordReader(in.rest().sliced(8, 4)).i32() > 0;
    if (fromBottom)
        srcY = image->height() - srcY - srcH;
    QRectF source(srcX, srcY, srcW, srcH);
    // The source is limited to the image. The target keeps any mirroring, so drawImage can flip.
    source = source.normalized() & QRectF(image->rect());
    if (!source.isEmpty() && target.width() != 0 && target.height() != 0)
        m_canvas.drawImage(target, *image, source, rop, m_state);
    m_budget.give(imageBytes(*image));
}

void Player::patBlt(RecordReader& in)
{
    const quint32 rop = in.u32();
    const double h = in.i16();
    const double w = in.i16();
    const double y = in.i16();
    const double x = in.i16();
    if (!in.ok())
        return;
    const QRectF rect = m_mapping.mapRect(x, y, x + w, y + h);
    const QRectF area = touched(rect);
    if (charge(area.width() * area.height()))
        m_canvas.patBlt(rect, rop, m_state);
}

void Player::setPixel(RecordReader& in)
{
    const QColor colour = readColour(in);
    const double y = in.i16();
    const double x = in.i16();
    if (!in.ok())
        return;
    QRectF pixel = m_mapping.mapRect(x, y, x + 1, y + 1);
    // A pixel that maps to less than one device pixel is widened to one, so it still shows when
    // zoomed out.
    pixel.setSize(pixel.size().expandedTo(QSizeF(1, 1)));
    const QRectF area = touched(pixel);
    if (charge(area.width() * area.height()))
        m_canvas.fillRect(pixel, colour, m_state);
}

} // namespace kumi::wmf
