#pragma once

#include "toolkit/units.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kumi {

// The name a click in the save dialog's list puts in the name box: the file's name up to,
// and without, its first "." ("photo.2004.jpg" gives "photo").
QString nameBeforeFirstDot(const QString& fileName);

// A typed save name stays inside the chosen folder: it holds no path separator and is
// neither "." nor "..".
bool isPlainSaveName(const QString& typed);

// The entries that equal the typed name followed by one of the extensions, compared
// exactly (upper and lower case distinct), in list order.
QStringList matchingEntries(const QStringList& entries, const QString& typed,
                            const QStringList& extensions);

// The save folder as the save keeps it: a drive root such as "D:\" cut to "D:", so that
// the save path gets one separator.
QString keptSaveFolder(const QString& folder);

// The save path: the folder, the native separator, the file name (one separator only).
QString savePath(const QString& folder, const QString& fileName);

// The JPEG path of a save: the BMP path without its last three characters, then "jpg".
QString jpegPathFor(const QString& bmpPath);

// The compression text of the save dialog as a whole percentage (a fraction rounds, halves
// to even); nullopt when it is no number or lies outside the 16-bit range.
std::optional<std::int16_t> compressionPercent(const QString& text);

// The quality handed to the converter as one byte; nullopt outside 0 to 255.
std::optional<unsigned char> qualityByte(int percent);

// The capture of a sheet window narrower than the screen: its client area,
// (outer width / twips per pixel - 7) x (outer height / twips per pixel - 30) pixels,
// each rounded to the nearest whole pixel. Sizes in twips.
QSize clientCaptureSize(double outerWidth, double outerHeight, TwipsScale scale);

// Whether the capture takes the whole sheet (the window is at least as wide as the
// screen) instead of the window's client area. Widths in twips.
bool capturesWholeSheet(double screenWidth, double outerWidth);

} // namespace kumi
