#include "export/pdfwriter.h"

#include "export/sheetfile.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/picture.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace kumi {

namespace {

// A page is drawn a band of this many device rows at a time.
constexpr int bandRows = 512;

QRect pixelRect(const SheetModel& sheet, const QRectF& twips)
{
    const TwipsScale& scale = sheet.scale();
    return {scale.toPixelsX(twips.left()), scale.toPixelsY(twips.top()),
            std::max(0, scale.toPixelsX(twips.width())),
            std::max(0, scale.toPixelsY(twips.height()))};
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
        add(slot->place);
        if (slot->caption && slot->caption->shown)
            add({slot->caption->place, sheet.captionSize(*slot->caption)});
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
                return shown ? shown->bitmap : QImage();
            std::optional<QImage> picture = loadPicture(slot.path, onDevice.size());
            return picture ? *picture : shown ? shown->bitmap : QImage();
        });
        const SheetRenderer renderer(pageSheet);
        for (int y = top; y < bottom; y += bandRows) {
            const QImage band = renderer.renderBand(y, std::min(bandRows, bottom - y), scale);
            if (band.isNull())
                return false;
            painter.drawImage(QPoint(0, y - top), band);
        }
        if (pageDone && !pageDone(page + 1, pages))
            return false;
    }
    return true;
}

bool writeSheetPdf(const SheetModel& sheet, const QString& path, const PdfPages& pages)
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
        const bool painted = paintSheetPages(sheet, writer, painter);
        if (!painter.end() || !painted)
            return false;
    }
    return file.error() == QFileDevice::NoError && file.commit();
}

} // namespace kumi
