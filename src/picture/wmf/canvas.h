// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <optional>
#include <vector>

namespace kumi::wmf {

struct Brush;
struct DcState;
struct Font;
struct Pen;

// One character of a text record, decoded, and how far the record moves the
// pen after it when it says so (in pixels).
struct TextCharacter
{
    QString text;
    std::optional<double> advance;
};

// The painter back end: draws shapes, text and bitmaps given in output pixels
// with the pen, brush, colours, raster operation and clip of a device context.
class Canvas
{
public:
    explicit Canvas(QImage& target);
    ~Canvas();

    // Fills (when `fill`) and outlines a path; the pen's width is in pixels.
    void drawPath(const QPainterPath& path, bool fill, const DcState& state, double penWidth);
    void fillPath(const QPainterPath& path, const Brush& brush, const DcState& state);
    void fillRect(const QRectF& rect, const QColor& colour, const DcState& state);
    // A block transfer without a source bitmap (rop is the ternary raster operation).
    void patBlt(const QRectF& rect, quint32 rop, const DcState& state);
    // Draws `source` (a part of `image`) into `target`, a rectangle whose width
    // or height may be negative to mirror it.
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, quint32 rop,
                   const DcState& state);
    // Draws text whose reference point is `origin`; `rotation` is anticlockwise in
    // degrees. Returns the advance of the whole text in pixels.
    double drawText(QPointF origin, const std::vector<TextCharacter>& characters, const QFont& font,
                    double rotation, const DcState& state, const std::optional<QRectF>& opaque,
                    const std::optional<QRectF>& clip);
    // A font for a face name in pixels of em height; Japanese faces missing here fall back to IPA
    // fonts.
    QFont font(const Font& logFont, const QString& face, double emPixels);

    QRect bounds() const { return m_target.rect(); }

private:
    void applyClip(const DcState& state);
    // False when the raster operation draws nothing at all.
    bool applyRop2(const DcState& state, QColor& colour);
    QPen qtPen(const Pen& pen, double width, const QColor& colour) const;
    QBrush qtBrush(const Brush& brush, const DcState& state) const;
    QString family(const QString& face, int charset);

    QImage& m_target;
    QPainter m_painter;
    std::map<QString, QString> m_families;
};

} // namespace kumi::wmf
