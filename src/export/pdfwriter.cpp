// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pdfwriter.h"

#include "export/sheetfile.h"
#include "picture/picture.h"
#include "picture/quarterturn.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/colors.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegion>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kumi {

namespace {

QRect pixelRect(const SheetModel& sheet, const QRectF& twips)
{
    const TwipsScale& scale = sheet.scale();
    return {scale.toPixelsX(twips.left()), scale.toPixelsY(twips.top()),
            std::max(0, scale.toPixelsX(twips.width())),
            std::max(0, scale.toPixelsY(twips.height()))};
}

// One thing on the sheet as the frame lines see it: its place in the sheet's pixels, whether
// it hides what lies under it, and its frame's colour when it has one.
struct FramePart
{
    QRect place;
    bool opaque = true;
    std::optional<QColor> frame;
};

// The slots, shown captions and shown title from the bottom of the stack to its top.
std::vector<FramePart> frameParts(const SheetModel& sheet)
{
    std::vector<FramePart> parts;
    const auto caption = [&](const SheetCaption& c, QSizeF size) {
        if (c.shown)
            parts.push_back(
                {pixelRect(sheet, {c.place, size}), c.look.opaque,
                 c.look.framed ? std::optional(toQColor(c.look.foreColour)) : std::nullopt});
    };
    for (const SheetItem& item : sheet.stacking()) {
        if (item.part == SheetPart::Title) {
            caption(sheet.title(), sheet.captionSize(sheet.title()));
            continue;
        }
        const SheetSlot* slot = sheet.slot(item.number);
        if (!slot)
            continue;
        if (item.part == SheetPart::Slot)
            parts.push_back({pixelRect(sheet, slot->place), true,
                             slot->framed ? std::optional(QColor(Qt::black)) : std::nullopt});
        else if (slot->caption)
            caption(*slot->caption, sheet.captionSize(item.number));
    }
    return parts;
}

// Frame lines are one of the sheet's pixels wide: a page shown smaller than it prints (a
// print preview, a PDF viewer) would lose them in places. Each is drawn again over the page
// as a line one device pixel wide at any scale, along the middle of the frame the page
// shows, where nothing stacked above covers it. `top` is the page's top in device pixels.
void drawFrameLines(QPainter& painter, const std::vector<FramePart>& parts, double scale, int top,
                    const QRect& page)
{
    const auto onDevice = [scale, top](const QRectF& r) {
        return QRectF(r.left() * scale, r.top() * scale - top, r.width() * scale,
                      r.height() * scale);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const double pageEnd = page.height();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].frame)
            continue;
        const QRect& r = parts[i].place;
        const QRectF line =
            onDevice(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
        // Each edge is kept to the page by hand: a print preview does not always honour the
        // clip, and a line of the next page's first row would show at this page's end.
        if (line.bottom() < 0 || line.top() >= pageEnd)
            continue;
        QRegion seen(page);
        for (size_t above = i + 1; above < parts.size(); ++above)
            if (parts[above].opaque)
                seen -= onDevice(parts[above].place).toAlignedRect();
        painter.setClipRegion(seen);
        painter.setPen(QPen(*parts[i].frame, 0)); // cosmetic: one device pixel at any scale
        if (line.top() >= 0)
            painter.drawLine(line.topLeft(), line.topRight());
        if (line.bottom() < pageEnd)
            painter.drawLine(line.bottomLeft(), line.bottomRight());
        const double from = std::max(0.0, line.top());
        const double to = std::min(pageEnd - 1, line.bottom());
        painter.drawLine(QPointF(line.left(), from), QPointF(line.left(), to));
        painter.drawLine(QPointF(line.right(), from), QPointF(line.right(), to));
    }
    painter.restore();
}

} // namespace

std::vector<int> pageCuts(std::vector<std::pair<int, int>> spans, int pageHeight)
{
    pageHeight = std::max(1, pageHeight);
    int end = 0;
    for (const auto& [top, bottom] : spans)
        end = std::max(end, bottom);
    std::vector<int> cuts{0};
    if (end <= 0) {
        cuts.push_back(pageHeight);
        return cuts;
    }
    // A row may be cut at y when nothing spans across it.
    const auto free = [&spans](int y) {
        return std::none_of(spans.begin(), spans.end(),
                            [y](const auto& span) { return span.first < y && y < span.second; });
    };
    std::vector<int> candidates{end};
    for (const auto& [top, bottom] : spans) {
        candidates.push_back(top);
        candidates.push_back(bottom);
    }
    std::sort(candidates.begin(), candidates.end());
    while (cuts.back() < end) {
        const int top = cuts.back();
        int cut = top + pageHeight;
        if (cut < end) {
            int best = -1;
            for (int y : candidates)
                if (y > top && y <= cut && free(y))
                    best = y;
            // Something taller than a page is cut where the page ends.
            cut = best > top ? best : cut;
        }
        cuts.push_back(std::min(cut, end));
    }
    return cuts;
}

std::vector<std::pair<int, int>> sheetSpans(const SheetModel& sheet)
{
    std::vector<std::pair<int, int>> spans;
    const auto add = [&](const QRectF& twips) {
        const QRect r = pixelRect(sheet, twips);
        spans.emplace_back(r.top(), r.top() + r.height());
    };
    const SheetCaption& title = sheet.title();
    if (title.shown)
        add({title.place, sheet.captionSize(title)});
    for (int n = 1; n <= sheet.maxid(); ++n) {
        const SheetSlot* slot = sheet.slot(n);
        if (!slot)
            continue;
        // A caption stays on the page of its picture: the two span as one.
        if (slot->caption && slot->caption->shown)
            add(slot->place.united({slot->caption->place, sheet.captionSize(n)}));
        else
            add(slot->place);
    }
    return spans;
}

bool paintSheetPages(const SheetModel& sheet, QPagedPaintDevice& device, QPainter& painter,
                     const std::function<bool(int done, int pages)>& pageDone)
{
    const QSize sheetPixels = SheetRenderer(sheet).pixelSize();
    if (sheetPixels.isEmpty() || device.width() <= 0 || device.height() <= 0)
        return false;
    const double scale = double(device.width()) / sheetPixels.width();
    const std::vector<int> cuts =
        pageCuts(sheetSpans(sheet), int(std::floor(device.height() / scale)));
    // The sheet as data without its slot bitmaps: each page lays it again with its own
    // pictures drawn from their files at the device's resolution.
    const std::optional<KeptSheet> kept =
        parseSheetFile(sheetFileText(sheet, {}, QStringLiteral("/")), QStringLiteral("/"));
    if (!kept)
        return false;
    const int pages = int(cuts.size()) - 1;
    const std::vector<FramePart> parts = frameParts(sheet);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        const int top = int(std::lround(cuts[size_t(page)] * scale));
        const int bottom = int(std::lround(cuts[size_t(page) + 1] * scale));
        SheetModel pageSheet;
        pageSheet.setScale(sheet.scale());
        restoreSheet(pageSheet, *kept, [&](const KeptSlot& slot) {
            const SheetSlot* shown = sheet.slot(slot.number);
            const QRect place = pixelRect(sheet, slot.place);
            const QRect onDevice(int(place.left() * scale), int(place.top() * scale),
                                 int(std::ceil(place.width() * scale)),
                                 int(std::ceil(place.height() * scale)));
            if (onDevice.bottom() < top || onDevice.top() >= bottom)
                return QImage();
            // The photo at the device's resolution, never larger than its own pixels.
            // A picture the user turned is decoded upright, at its place's size turned back.
            const QSize upright = turnedSize(onDevice.size(), slot.turns);
            const FittedPicture picture = loadFittedPicture(
                slot.path,
                [&upright](const PictureHeader& header) {
                    if (header.metafile || header.pixels.isEmpty())
                        return upright;
                    return upright.boundedTo(header.pixels);
                },
                1, PixelLayout::drawing);
            return picture.image ? turnedClockwise(*picture.image, slot.turns)
                   : shown       ? shown->bitmap
                                 : QImage();
        });
        // Drawn on the page itself: each photo one image, writing as text in its font, the
        // frames and backgrounds as shapes.
        SheetRenderer(pageSheet).render(painter, QRect(0, top, device.width(), bottom - top),
                                        scale);
        drawFrameLines(painter, parts, scale, top, QRect(0, 0, device.width(), bottom - top));
        if (pageDone && !pageDone(page + 1, pages))
            return false;
    }
    return true;
}

bool writeSheetPdf(const SheetModel& sheet, const QString& path, const PdfPages& pages,
                   const std::function<bool(int done, int pages)>& pageDone)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(pages.resolution);
        writer.setPageLayout(
            QPageLayout(pages.size, pages.orientation, pages.margins, QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("kumishashin"));
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const bool painted = paintSheetPages(sheet, writer, painter, pageDone);
        if (!painter.end() || !painted)
            return false;
    }
    return file.error() == QFileDevice::NoError && file.commit();
}

} // namespace kumi
