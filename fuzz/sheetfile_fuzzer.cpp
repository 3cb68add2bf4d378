// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the sheet file reader as a file on disk (readSheetFile: the size
// limit, the JSON, every field's type and range, the sheet's size and texts), and lays what
// it accepts on a model and draws its top band as the program draws a sheet. libFuzzer
// reports an input that takes more than a second (scripts/fuzz-sheet asks it to).

#include "export/sheetfile.h"
#include "fuzzapplication.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.kumi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(kumi::fuzz::inputBytes(data, size));
    file.close();
    const std::optional<kumi::KeptSheet> kept = kumi::readSheetFile(path);
    if (!kept)
        return 0;
    kumi::SheetModel sheet;
    // Pictures are not read: each slot is drawn empty, as a missing picture is.
    kumi::restoreSheet(sheet, *kept, [](const kumi::KeptSlot&) { return QImage(); });
    kumi::SheetRenderer(sheet).renderBand(0, 64);
    return 0;
}
