// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/capture.h"

#include "export/bmpbands.h"
#include "sheet/sheetrenderer.h"

#include <QSaveFile>

#include <algorithm>

namespace kumi {

namespace {
// A band holds about 8 MB of pixels, however wide the sheet.
constexpr qint64 bandBytes = 8 << 20;
} // namespace

bool capturesheet(const SheetModel& sheet, const QString& path)
{
    const SheetRenderer renderer(sheet);
    const QSize size = renderer.pixelSize();
    if (size.isEmpty())
        return false;
    const int bandRows = int(std::max<qint64>(1, bandBytes / (qint64(size.width()) * 4)));
    // commit() does not see a failure of the last buffered bytes (a full volume) and would
    // put a cut file in place: flush first, and without commit the earlier file stays.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           writeBmpInBands(
               file, size, bandRows,
               [&renderer](int top, int rows) { return renderer.renderBand(top, rows); }) &&
           file.flush() && file.commit();
}

} // namespace kumi
