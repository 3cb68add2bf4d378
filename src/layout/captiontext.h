// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/photoexif.h"

#include <QDateTime>
#include <QSize>
#include <QString>

namespace kumi {

// The caption kinds (labelno) beyond the file's own: when the photo was taken, the camera,
// the exposure, and a caption made from a template the user types.
enum CaptionKind : int {
    captionNone = 0,
    captionTaken = 7,
    captionCamera = 8,
    captionExposure = 9,
    captionFormatted = 10,
};
// The highest caption kind.
inline constexpr int lastCaptionKind = captionFormatted;

// Whether the caption kind `labelno` (with `format` for a template) needs the photo's EXIF
// data.
bool captionNeedsExif(int labelno, const QString& format);

// What a caption can tell about a laid file.
struct CaptionSource
{
    QString fileName; // as listed
    QString fullPath;
    QDateTime lastWritten; // local time
    qint64 bytes = 0;
    int number = 0; // the picture number
    PhotoExif exif;
    QSize pixels; // the picture's own size, upright; empty when not known
};

// The caption of kind `labelno`: 1 file name, 2 full path, 3 date and time last written,
// 4 size, 5 picture number, 7 date and time taken (the file's date when the photo does not
// say), 8 camera, 9 exposure, 10 `format` filled in (formattedCaption); the empty text for
// 0 and unknown kinds.
QString captionText(int labelno, const CaptionSource& source, const QString& format = {});

// `format` with its fields filled in from `source`: {name} the file name, {folder} the name
// of its folder, {taken} when taken (as kind 7), {date} the file's date (as kind 3), {size}
// its size ("123.456Kb"), {number} the picture number, {camera}, {lens}, {exposure} (as
// kind 9), {width} and {height} the picture's own size in pixels. A field the photo has no
// value for gives nothing; braces around any other text stay as they are.
QString formattedCaption(const QString& format, const CaptionSource& source);

// "2024/03/05 9:07:03"; the time is left out at exactly midnight.
QString generalDateText(const QDateTime& when);
// Two spaces, the size in thousands of bytes without trailing zeros, "Kb".
QString sizeText(qint64 bytes);
// "  N0. 12".
QString numberCaption(int number);

// What a caption can tell about the picture file `path` laid as picture `number`, EXIF
// data and size given (read with the decode).
CaptionSource captionSource(const QString& path, int number, const PhotoExif& exif, QSize pixels);

} // namespace kumi
