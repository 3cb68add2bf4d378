// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kumi {

class SheetModel;

// The capture of a save: the whole sheet, every picture, caption and the album title from
// its top left corner at the screen's pixel size, drawn from the sheet model and written
// to `path` as a BMP file band by band, whatever the sheet window shows. An earlier file
// of that name stays whole when the write fails. False when the file could not be
// written.
bool capturesheet(const SheetModel& sheet, const QString& path);

} // namespace kumi
