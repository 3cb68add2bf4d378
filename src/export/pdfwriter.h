// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace kumi {

class SheetModel;

// Where the pages of a sheet are cut: the tops of the pages in the sheet's pixels, then
// the end of the last page. Every cut lies between the spans (top, bottom) of the things on
// the sheet, never through one, except where one thing is taller than a page; the pages end
// at the lowest thing on the sheet (one page for an empty sheet).
std::vector<int> pageCuts(std::vector<std::pair<int, int>> spans, int pageHeight);

// The vertical spans of the slots with their shown captions (a picture and its caption span
// as one, so that a page never parts them) and of the shown title, in the sheet's pixels.
std::vector<std::pair<int, int>> sheetSpans(const SheetModel& sheet);

// Paints the sheet scaled to the width of `device`'s page onto as many pages as it needs,
// cut between rows, straight onto the device: each picture one image decoded from its own
// file at the device's resolution (no larger than its own size), turned upright, or its
// slot bitmap when the file cannot be read; captions and the title as text in their fonts;
// frames as lines.
// `pageDone` is told after each page with the page count; returning false stops.
bool paintSheetPages(const SheetModel& sheet, QPagedPaintDevice& device, QPainter& painter,
                     const std::function<bool(int done, int pages)>& pageDone = {});

struct PdfPages
{
    QPageSize size{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    int resolution = 300;
};

// Writes the sheet's pages as a PDF file through a temporary file: a failed write leaves an
// earlier file of the name whole.
// `pageDone` is told after each page, as paintSheetPages tells it.
bool writeSheetPdf(const SheetModel& sheet, const QString& path, const PdfPages& pages = {},
                   const std::function<bool(int done, int pages)>& pageDone = {});

} // namespace kumi
