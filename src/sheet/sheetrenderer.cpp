// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetrenderer.h"

#include "picture/pixelframe.h"
#include "sheet/sheetmodel.h"
#include "toolkit/colors.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace kumi {

SheetRenderer::SheetRenderer(const SheetModel& model) : m_model(model) {}

QRect SheetRenderer::pixelRect(const QRectF& twips) const
{
    // Rounded as the controls on the sheet window are placed.
    const TwipsScale& scale = m_model.scale();
    return {scale.toPixelsX(twips.left()), scale.toPixelsY(twips.top()),
            std::max(0, scale.toPixelsX(twips.width())),
            std::max(0, scale.toPixelsY(twips.height()))};
}

QSize SheetRenderer::pixelSize(double scale) const
{
    const QRect sheet = pixelRect({{0, 0}, m_model.size()});
    return {int(std::ceil(sheet.width() * scale)), int(std::ceil(sheet.height() * scale))};
}

void SheetRenderer::drawSlot(QPainter& painter, const SheetSlot& slot) const
{
    const QRect place = pixelRect(slot.place);
    const int border = slot.framed ? 1 : 0;
    if (!slot.bitmap.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place.adjusted(border, border, -border, -border), slot.bitmap);
    }
    if (border)
        drawPixelFrame(painter, place, Qt::black);
}

void SheetRenderer::drawCaption(QPainter& painter, const SheetCaption& caption, QSizeF size,
                                const QString& text) const
{
    const QRect place = pixelRect({caption.place, size});
    const CaptionLook& look = caption.look;
    if (look.opaque)
        painter.fillRect(place, toQColor(look.backColour));
    const QColor writing = toQColor(look.foreColour);
    QRect inside = place;
    if (look.framed) {
        // A single plain line in the writing colour, inside the caption's edge.
        drawPixelFrame(painter, place, writing);
        inside.adjust(1, 1, -1, -1);
    }
    if (text.isEmpty())
        return;
    // Writing that reaches past the caption's edge is cut off there, as on the window.
    painter.save();
    painter.setClipRect(place, Qt::IntersectClip);
    // Writing covers the same sheet pixels on a device of another resolution (a PDF, a
    // printer): its points are taken at the screen's resolution, as on the sheet window.
    QFont font = look.font;
    const double screenDpi = 1440.0 / m_model.scale().twipsPerPixelY;
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (deviceDpi > 0 && std::abs(deviceDpi - screenDpi) > 0.5 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * screenDpi / deviceDpi);
    painter.setFont(font);
    painter.setPen(writing);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextForceLeftToRight, text);
    painter.restore();
}

void SheetRenderer::render(QPainter& painter, const QRect& band, double scale) const
{
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), band.size()));
    painter.translate(-band.topLeft());
    painter.scale(scale, scale);
    // The band in the sheet's pixels at scale 1, a pixel wider each way for smoothing.
    const QRect seen =
        QRectF(band.x() / scale, band.y() / scale, band.width() / scale, band.height() / scale)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    painter.fillRect(pixelRect({{0, 0}, m_model.size()}), toQColor(m_model.background()));
    for (const SheetItem& item : m_model.stacking()) {
        // Writing outside the band is passed over as well: a page of a PDF holds the words
        // of its own captions only.
        const auto seenCaption = [&](const SheetCaption& caption) {
            return caption.shown &&
                   pixelRect({caption.place, m_model.captionSize(caption)}).intersects(seen);
        };
        if (item.part == SheetPart::Title) {
            const SheetCaption& title = m_model.title();
            if (seenCaption(title))
                drawCaption(painter, title, m_model.captionSize(title), title.text);
            continue;
        }
        const SheetSlot* slot = m_model.slot(item.number);
        if (!slot)
            continue;
        if (item.part == SheetPart::Slot) {
            // Slots wholly outside the band are passed over: a band of a tall sheet draws
            // only the few pictures that reach into it.
            if (pixelRect(slot->place).intersects(seen))
                drawSlot(painter, *slot);
        } else if (slot->caption && seenCaption(*slot->caption)) {
            drawCaption(painter, *slot->caption, m_model.captionSize(item.number),
                        m_model.captionWriting(item.number));
        }
    }
    painter.restore();
}

namespace {

const SheetCaption* captionOf(const SheetModel& model, const SheetItem& item)
{
    return item.part == SheetPart::Title ? &model.title() : model.caption(item.number);
}

} // namespace

QRect SheetRenderer::itemRect(const SheetItem& item) const
{
    if (item.part == SheetPart::Slot) {
        const SheetSlot* slot = m_model.slot(item.number);
        return slot ? pixelRect(slot->place) : QRect();
    }
    const SheetCaption* caption = captionOf(m_model, item);
    if (!caption)
        return QRect();
    // A caption covers what it shows (fitted to its picture when captions are fitted).
    const QSizeF size = item.part == SheetPart::Caption ? m_model.captionSize(item.number)
                                                        : m_model.captionSize(*caption);
    return pixelRect({caption->place, size});
}

bool SheetRenderer::itemShown(const SheetItem& item) const
{
    if (item.part == SheetPart::Slot)
        return m_model.slot(item.number) != nullptr;
    const SheetCaption* caption = captionOf(m_model, item);
    return caption && caption->shown;
}

std::optional<SheetItem> SheetRenderer::itemAt(QPoint pixel) const
{
    const std::vector<SheetItem>& stacking = m_model.stacking();
    for (auto item = stacking.rbegin(); item != stacking.rend(); ++item)
        if (itemShown(*item) && itemRect(*item).contains(pixel))
            return *item;
    return std::nullopt;
}

QImage SheetRenderer::renderBand(int top, int height, double scale) const
{
    const QSize whole = pixelSize(scale);
    const int rows = std::min(height, whole.height() - top);
    if (rows <= 0 || whole.width() <= 0)
        return {};
    QImage band(whole.width(), rows, QImage::Format_RGB32);
    if (band.isNull())
        return {};
    QPainter painter(&band);
    render(painter, QRect(0, top, whole.width(), rows), scale);
    return band;
}

} // namespace kumi
