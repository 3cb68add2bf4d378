// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

class QIODevice;

namespace kumi {

// What a photo's EXIF data says of how it was taken. Every field may be missing: a photo
// without EXIF data, or one whose data is damaged, has none of them.
struct PhotoExif
{
    // DateTimeOriginal, else DateTimeDigitized, as the camera's clock showed it (no time
    // zone); invalid when neither can be read.
    QDateTime taken;
    QString make;
    QString model;
    QString lens;
    double exposureSeconds = 0; // 0: not known
    double fNumber = 0;         // 0: not known
    int iso = 0;                // 0: not known
    double focalLength = 0;     // in millimetres; 0: not known

    friend bool operator==(const PhotoExif&, const PhotoExif&) = default;
};

// The most of an EXIF block looked at: what one JPEG APP1 segment holds.
inline constexpr qsizetype maxExifBlockBytes = 65533;

// Reads an EXIF block ("Exif", two zero bytes, then TIFF data) through libexif; fields that
// are missing or damaged stay empty. Only the first maxExifBlockBytes are looked at.
PhotoExif parseExifBlock(QByteArrayView block);

// The EXIF block of the picture file open in `device`, found by its format from its first
// bytes: a JPEG's APP1 segment before the first scan, a HEIF file's Exif item, a TIFF file's
// own header and directories, a PNG file's eXIf chunk, a WebP file's EXIF chunk. Only the
// file's structure is read, never its pixels: at most maxExifBlockBytes of data and the
// headers of the segments, chunks or boxes before it. Empty when there is none.
QByteArray readExifBlock(QIODevice& device);

// The EXIF data of the picture file `path`, read as readExifBlock reads it; empty fields
// when the file cannot be read or has none.
PhotoExif readPhotoExif(const QString& path);

// "Canon EOS 5D" from the make "Canon" and the model "Canon EOS 5D", "SONY ILCE-7M3" from
// "SONY" and "ILCE-7M3": the make left out when the model begins with its first word.
QString cameraText(const PhotoExif& exif);
// "1/250秒 F5.6 ISO200 35mm": exposure time, f-number, sensitivity and focal length, only
// the parts the photo has, one space between them.
QString exposureText(const PhotoExif& exif);

} // namespace kumi
