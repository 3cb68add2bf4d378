// SPDX-License-Identifier: GPL-3.0-or-later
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

// The typed name without the save's own `extension` (".png") when it ends with it, in any
// case: the save adds the extension, so "album.png" is not made "album.png.png". A name
// that is the extension alone stays as it is.
QString nameWithoutExtension(const QString& typed, const QString& extension);

// A typed save name that can only be what the user meant: it stays inside the chosen
// folder (no path separator, neither "." nor ".."), holds no control character (a pasted
// NUL would cut the name short on disk) and nothing the file system's names cannot carry.
bool isPlainSaveName(const QString& typed);

// Whether every name a save of `typed` writes fits the volume: the typed name with each of
// `extensions` and the suffix of the temporary file written beside it, at most `maxBytes`
// bytes on disk and 255 UTF-16 units (the longest name FAT, exFAT and NTFS keep).
bool fitsNameLimit(const QString& typed, const QStringList& extensions, qint64 maxBytes);

// The longest file name, in bytes, that the volume holding `folder` takes (255 when it
// does not tell).
qint64 nameLimitOf(const QString& folder);

// The entries that equal the typed name followed by one of the extensions, compared
// exactly (upper and lower case distinct), in list order.
QStringList matchingEntries(const QStringList& entries, const QString& typed,
                            const QStringList& extensions);

// The names of the files a save writes (the typed name with each extension) that already
// lie in `folder` without a list entry of exactly that name: in another case on a volume
// that compares names without regard to case, hidden, or not a picture file for the list.
// A folder of that name is left out: nothing can replace it.
QStringList unlistedExistingNames(const QStringList& entries, const QString& folder,
                                  const QString& typed, const QStringList& extensions);

// The save folder as the save keeps it: a drive root such as "D:\" cut to "D:", so that
// the save path gets one separator.
QString keptSaveFolder(const QString& folder);

// The save path: the folder, the native separator, the file name (one separator only).
QString savePath(const QString& folder, const QString& fileName);

// The JPEG path of a save: the BMP path without its last three characters, then "jpg".
QString jpegPathFor(const QString& bmpPath);

// The compression text of the save dialog as a percentage; nullopt when it is not a whole
// number (surrounding spaces and a sign allowed) or lies outside the 16-bit range.
std::optional<std::int16_t> compressionPercent(const QString& text);

// The quality handed to the converter as one byte; nullopt outside 0 to 255.
std::optional<unsigned char> qualityByte(int percent);

// The largest sheet, in pixels each way, that the converter can make a JPEG of: the JPEG
// format stops at 65,535 and the encoder a little before.
constexpr int jpegMaxSide = 65500;
bool fitsJpeg(QSize pixels);

} // namespace kumi
