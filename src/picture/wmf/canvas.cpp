// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/canvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include "picture/wmf/dcstate.h"

#include <algorithm>
#include <cmath>

namespace kumi::wmf {

namespace {

// Hatch values as a brush stores them; hatchTile draws HsDiagCross, and any value above HsCross,
// as both diagonals.
enum HatchStyle { HsHorizontal = 0, HsVertical, HsFDiagonal, HsBDiagonal, HsCross, HsDiagCross };

// The 8 by 8 pixel tile of a hatched brush: the hatch colour on the
// background colour, or on nothing when the background mode is transparent.
QImage hatchTile(int hatch, const QColor& colour, const DcState& state)
{
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    // Filling first makes every pixel not set below show the background, so in transparent mode
    // what lies under the brush shows between the hatch lines.
    tile.fill(state.bkOpaque ? state.bkColor : QColor(Qt::transparent));
    const QRgb ink = colour.rgb();
    // Each pattern is one pixel thick and passes through row or column 4 or along a diagonal, so
    // it repeats every eight pixels when tiled.
    for (int i = 0; i < 8; ++i) {
        switch (hatch) {
        case HsHorizontal:
            tile.setPixel(i, 4, ink);
            break;
        case HsVertical:
            tile.setPixel(4, i, ink);
            break;
        case HsFDiagonal:
            tile.setPixel(i, i, ink);
            break;
        case HsBDiagonal:
            // The backward diagonal runs from the top right (7,0) to the bottom left (0,7).
            tile.setPixel(7 - i, i, ink);
            break;
        case HsCross:
            tile.setPixel(i, 4, ink);
            tile.setPixel(4, i, ink);
            break;
        default:
            tile.setPixel(i, i, ink);
            tile.setPixel(7 - i, i, ink);
        }
    }
    return tile;
}

// Maps a binary mix mode to the Qt raster operation with the same effect. Values without a case
// here, R2CopyPen among them, draw normally with SourceOver. applyRop2 handles R2Black, R2White
// and R2Nop before calling this.
QPainter::CompositionMode rop2Mode(int rop2)
{
    switch (rop2) {
    case 2:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case 5:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2Not:
        return QPainter::RasterOp_NotDestination;
    case R2XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case 8:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case R2NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case 12:
        return QPainter::RasterOp_NotSourceOrDestination;
    case 14:
        return QPainter::RasterOp_SourceOrNotDestination;
    case R2MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The raster operations of block transfers, by the index byte of the ternary code.
enum RopIndex : quint8 {
    Blackness = 0x00,
    NotSrcErase = 0x11,
    NotSrcCopy = 0x33,
    SrcErase = 0x44,
    DstInvert = 0x55,
    PatInvert = 0x5A,
    SrcInvert = 0x66,
    SrcAnd = 0x88,
    DstCopy = 0xAA,
    MergePaint = 0xBB,
    SrcCopy = 0xCC,
    SrcPaint = 0xEE,
    PatCopy = 0xF0,
    Whiteness = 0xFF,
};

// The ternary raster operation keeps its index in bits 16 to 23. For example, 0x00CC0020 shifted
// down gives 0xCC, which RopIndex calls SrcCopy.
quint8 ropIndex(quint32 rop)
{
    return static_cast<quint8>(rop >> 16);
}

} // namespace

// The painter stays open on the referenced image for the canvas's whole life, so the image must
// outlive the canvas.
Canvas::Canvas(QImage& target) : m_target(target), m_painter(&target)
{
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                             QPainter::TextAntialiasing);
}

Canvas::~Canvas() = default;

// Every drawing call starts here. drawImage and drawText leave the painter translated, rotated or
// scaled, and raster operations leave a composition mode set, so both are reset before the device
// context's clip, in device pixels, is applied.
void Canvas::applyClip(const DcState& state)
{
    m_painter.resetTransform();
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (state.clip)
        m_painter.setClipRegion(*state.clip);
    else
        m_painter.setClipping(false);
}

// R2Black and R2White replace the caller's colour and keep the SourceOver mode that applyClip set,
// so applyClip must run before this.
bool Canvas::applyRop2(const DcState& state, QColor& colour)
{
    switch (state.rop2) {
    case R2Nop:
        return false;
    case R2Black:
        colour = Qt::black;
        return true;
    case R2White:
        colour = Qt::white;
        return true;
    default:
        break;
    }
    const QPainter::CompositionMode mode = rop2Mode(state.rop2);
    m_painter.setCompositionMode(mode);
    return true;
}

QPen Canvas::qtPen(const Pen& pen, double width, const QColor& colour) const
{
    // The low four bits hold the line style. Bits 8 to 11 pick the end cap and bits 12 to 15 pick
    // the join; each defaults to round.
    const int style = pen.style & 0x0F;
    if (style == PsNull)
        return Qt::NoPen;
    QPen qpen(colour, width);
    switch (pen.style & 0x0F00) {
    case 0x0100:
        qpen.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        qpen.setCapStyle(Qt::FlatCap);
        break;
    default:
        qpen.setCapStyle(Qt::RoundCap);
    }
    switch (pen.style & 0xF000) {
    case 0x1000:
        qpen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        qpen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    // Styled lines are only ever one pixel wide; wider pens draw solid.
    if (width <= 1.5) {
        // Qt dash lengths are multiples of the pen width, so at width 1 the pattern 18,6 gives an
        // 18 pixel dash and a 6 pixel gap. Flat caps keep the caps from lengthening each dash.
        qpen.setCapStyle(Qt::FlatCap);
        switch (style) {
        case PsDash:
            qpen.setDashPattern({18, 6});
            break;
        case PsDot:
            qpen.setDashPattern({3, 3});
            break;
        case PsDashDot:
            qpen.setDashPattern({9, 6, 3, 6});
            break;
        case PsDashDotDot:
            qpen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    }
    return qpen;
}

// Hatched brushes are rebuilt on each call because their tile depends on the current background
// colour and mode. Pattern brushes without a decoded image, and unknown styles, fill solid in the
// brush colour.
QBrush Canvas::qtBrush(const Brush& brush, const DcState& state) const
{
    switch (brush.style) {
    case BsNull:
        return Qt::NoBrush;
    case BsHatched:
        return QBrush(hatchTile(brush.hatch, brush.color, state));
    case BsPattern:
    case BsDibPattern:
    case BsDibPatternPt:
        if (!brush.pattern.isNull())
            return QBrush(brush.pattern);
        return QBrush(brush.color);
    default:
        return QBrush(brush.color);
    }
}

// The fill goes first so the outline lands on top. fillPath does its own clip and raster setup,
// and applyClip runs again for the outline so the fill's composition mode does not carry over.
void Canvas::drawPath(const QPainterPath& path, bool fill, const DcState& state, double penWidth)
{
    if (fill)
        fillPath(path, state.brush, state);
    if ((state.pen.style & 0x0F) == PsNull)
        return;
    applyClip(state);
    QColor colour = state.pen.color;
    if (!applyRop2(state, colour))
        return;
    const QPen pen = qtPen(state.pen, penWidth, colour);
    // Setting a dash pattern gives Qt's CustomDashLine style. With an opaque background the gaps
    // of a dashed line take the background colour: a solid stroke in that colour goes down first,
    // then the dashes over it.
    if (state.bkOpaque && pen.style() == Qt::CustomDashLine) {
        QPen gaps = pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setColor(state.bkColor);
        m_painter.strokePath(path, gaps);
    }
    m_painter.strokePath(path, pen);
}

void Canvas::fillPath(const QPainterPath& path, const Brush& brush, const DcState& state)
{
    if (brush.style == BsNull)
        return;
    applyClip(state);
    QColor colour = brush.color;
    if (!applyRop2(state, colour))
        return;
    // Works on a copy, so the device context's brush stays unchanged.
    Brush effective = brush;
    if (colour !=
        brush.color) { // black or white raster operations paint one colour whatever the brush
        effective.style = BsSolid;
        effective.color = colour;
    }
    m_painter.fillPath(path, qtBrush(effective, state));
}

// Paints inside the clip with the given colour at SourceOver, ignoring the mix mode and the brush.
void Canvas::fillRect(const QRectF& rect, const QColor& colour, const DcState& state)
{
    applyClip(state);
    m_painter.fillRect(rect, colour);
}

void Canvas::patBlt(const QRectF& rect, quint32 rop, const DcState& state)
{
    applyClip(state);
    // Only the index byte decides the operation; the low word of rop is not used.
    switch (ropIndex(rop)) {
    case DstCopy:
        return;
    case Blackness:
        m_painter.fillRect(rect, Qt::black);
        return;
    case Whiteness:
        m_painter.fillRect(rect, Qt::white);
        return;
    case DstInvert:
        // RasterOp_NotDestination inverts the destination and ignores the source colour, so the
        // black fill only marks the area.
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(rect, Qt::black);
        return;
    case PatInvert:
        // PatInvert falls through to the brush fill below with XOR set. PatCopy and every index
        // not listed fill with the brush at the SourceOver mode that applyClip left.
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        break;
    }
    if (state.brush.style != BsNull)
        m_painter.fillRect(rect, qtBrush(state.brush, state));
}

void Canvas::drawImage(const QRectF& target, const QImage& image, const QRectF& source, quint32 rop,
                       const DcState& state)
{
    applyClip(state);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (ropIndex(rop)) {
    case DstCopy:
        return;
    case Blackness:
    case Whiteness:
    case DstInvert:
    case PatCopy:
    case PatInvert:
        // Operations that never read the bitmap go to patBlt. The rectangle is normalized there
        // because a mirrored target has a negative width or height.
        patBlt(target.normalized(), rop, state);
        return;
    case SrcPaint:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SrcAnd:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SrcInvert:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case SrcErase:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case NotSrcCopy:
        mode = QPainter::RasterOp_NotSource;
        break;
    case NotSrcErase:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case MergePaint:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    default:
        break;
    }
    m_painter.setCompositionMode(mode);
    // Mirror through the painter rather than copying the bitmap.
    m_painter.translate(target.center());
    m_painter.scale(target.width() < 0 ? -1 : 1, target.height() < 0 ? -1 : 1);
    const QRectF upright(-std::abs(target.width()) / 2, -std::abs(target.height()) / 2,
                         std::abs(target.width()), std::abs(target.height()));
    m_painter.drawImage(upright, image, source);
}

double Canvas::drawText(QPointF origin, const std::vector<TextCharacter>& characters,
                        const QFont& font, double rotation, const DcState& state,
                        const std::optional<QRectF>& opaque, const std::optional<QRectF>& clip)
{
    applyClip(state);
    if (opaque)
        m_painter.fillRect(*opaque, state.bkColor);
    // The record's clip narrows the device context's region when one exists. The opaque box above
    // is filled before this clip takes effect.
    if (clip)
        m_painter.setClipRect(*clip, state.clip ? Qt::IntersectClip : Qt::ReplaceClip);

    const QFontMetricsF metrics(font, &m_target);
    std::vector<double> advances;
    advances.reserve(characters.size());
    QString whole;
    for (const TextCharacter& c : characters)
        whole += c.text;
    double width = 0;
    for (const TextCharacter& c : characters) {
        // Each character takes the record's advance when it gives one, otherwise the font's own
        // advance.
        advances.push_back(c.advance ? *c.advance : metrics.horizontalAdvance(c.text));
        width += advances.back();
    }
    const bool spaced = std::any_of(characters.begin(), characters.end(),
                                    [](const TextCharacter& c) { return c.advance.has_value(); });
    // With no explicit advances the width is measured on the whole string, which can differ from
    // the per-character sum, and the string is drawn in one call below.
    if (!spaced)
        width = metrics.horizontalAdvance(whole);

    double x = 0;
    // TaCenter's bits include TaRight's, so centring must be tested first; likewise TaBaseline
    // includes TaBottom's bit. A 60 pixel wide text with TaCenter starts at x -30.
    if ((state.textAlign & TaCenter) == TaCenter)
        x = -width / 2;
    else if (state.textAlign & TaRight)
        x = -width;
    // With neither flag the reference point is the top, so the baseline sits one ascent below it;
    // with TaBottom it sits one descent above.
    double baseline = metrics.ascent();
    if ((state.textAlign & TaBaseline) == TaBaseline)
        baseline = 0;
    else if (state.textAlign & TaBottom)
        baseline = -metrics.descent();

    // Translating first makes the rotation turn about the reference point. Qt rotates clockwise on
    // a y-down device, so the anticlockwise angle is negated.
    m_painter.translate(origin);
    m_painter.rotate(-rotation);
    // In the rotated frame the background box spans the measured width and the font's full height,
    // starting at the ascent line.
    if (state.bkOpaque)
        m_painter.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.height()),
                           state.bkColor);
    m_painter.setFont(font);
    m_painter.setPen(state.textColor);
    if (!spaced) {
        m_painter.drawText(QPointF(x, baseline), whole);
    } else {
        for (size_t i = 0; i < characters.size(); ++i) {
            m_painter.drawText(QPointF(x, baseline), characters[i].text);
            x += advances[i];
        }
    }
    return width;
}

QString Canvas::family(const QString& face, int charset)
{
    // Results are cached per face and charset; the newline keeps the face name and the number
    // apart in the key.
    const QString key = face + QChar(u'\n') + QString::number(charset);
    const auto known = m_families.find(key);
    if (known != m_families.end())
        return known->second;
    QString chosen = face;
    // A face counts as Japanese when charset is 128 or its name holds either of the two words
    // tested. The fallback applies only when the named face is not installed.
    const bool japanese = charset == 128 || face.contains(u"ゴシック") || face.contains(u"明朝");
    if (japanese && !QFontDatabase::hasFamily(face)) {
        const bool proportional = face.contains(u'Ｐ') || face.contains(QLatin1String("UI")) ||
                                  face.contains(QLatin1String(" P")) ||
                                  face.startsWith(QLatin1String("MS P"));
        const bool mincho =
            face.contains(u"明朝") || face.contains(QLatin1String("Mincho"), Qt::CaseInsensitive);
        // The name is built from the two tests: a face containing " P" and "Mincho" asks for
        // IPAPMincho, and one matching neither asks for IPAGothic. If the built name is missing,
        // only the proportional choice is kept and a Gothic family is used.
        const QString wanted = QLatin1String(proportional ? "IPAP" : "IPA") +
                               QLatin1String(mincho ? "Mincho" : "Gothic");
        if (QFontDatabase::hasFamily(wanted))
            chosen = wanted;
        else
            chosen = proportional ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic");
    }
    m_families.emplace(key, chosen);
    return chosen;
}

QFont Canvas::font(const Font& logFont, const QString& face, double emPixels)
{
    QFont qfont(family(face, logFont.charset));
    // Converts pixels of em height to points at the target's vertical DPI: 16 pixels at 96 DPI
    // give 12 points. Sizes at or below zero become 0.1 pixels, because Qt does not take point
    // sizes that are not positive.
    qfont.setPointSizeF(std::max(0.1, emPixels) * 72.0 / m_target.logicalDpiY());
    qfont.setWeight(static_cast<QFont::Weight>(
        std::clamp(logFont.weight == 0 ? 400 : logFont.weight, 1, 1000)));
    qfont.setItalic(logFont.italic);
    qfont.setUnderline(logFont.underline);
    qfont.setStrikeOut(logFont.strikeOut);
    qfont.setKerning(false);
    return qfont;
}

} // namespace kumi::wmf
