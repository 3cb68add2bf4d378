// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace kumi {

// What decoding one picture may cost, whatever its file claims. The decoded picture, at its
// target size or, without one, at its own size, holds at most maxPictureBytes at four bytes
// a pixel; so does any picture a reader decodes on the way to it. A JPEG decoder's own
// working memory and its passes over the picture are bounded apart (jpegLimits). A file
// larger than any of the formats needs for that many pixels (an uncompressed BMP, TIFF or PNG
// of them takes about maxPictureBytes, a JPEG of the most pixels its decoder takes less than
// twice that) is refused from its size.
inline constexpr qint64 maxPictureFileBytes = 256LL * 1024 * 1024;
inline constexpr qint64 maxPictureBytes = 128LL * 1024 * 1024;
// What a decoder may hold at once on its way to one picture, its own buffers counted (a HEIC's
// planes beside their conversion to RGB, a lossless WebP decoded whole before it is scaled):
// with the program and a photo beside it, laying any one picture stays under 280 MB. A phone's
// 48-megapixel HEIC (219 MB counted at 8 bits 4:2:0) is beyond it: one coded as a single
// picture peaked at 571 MB, libde265's own copy of the picture uncounted here.
inline constexpr qint64 maxDecoderBytes = 160LL * 1024 * 1024;
// Nothing a user lays on a sheet has more pixels than this; beyond it even a JPEG decoded
// at an eighth of its size costs seconds of passing over blocks.
inline constexpr qint64 maxPictureOwnPixels = 200'000'000;

// True when a picture of `pixels` fits in maxPictureBytes: a decode target beyond it is
// refused, as a picture that cannot be read.
bool fitsPictureBudget(QSize pixels);

// How a decoded picture without an alpha channel keeps its pixels: for drawing, as
// QImage::Format_RGB32 (a grey JPEG as Format_Grayscale8); compact, as Format_RGB888, a grey
// picture as Format_Grayscale8, for the many slot bitmaps of a sheet. Pictures with alpha
// keep the format they are decoded in.
enum class PixelLayout { drawing, compact };

// What a picture file is, read from its header without decoding the pixels.
struct PictureHeader
{
    QSize pixels;   // own size in pixels, upright (EXIF orientation applied)
    QSize himetric; // own size in hundredths of a millimetre
    bool metafile = false;
    // What its decoder holds at once whatever the size it is decoded to, in bytes, where the
    // format makes that more than the decoded picture (0 elsewhere): a picture beyond
    // maxDecoderBytes here is refused as too large.
    qint64 decoderFloorBytes = 0;
};

// Reads the own size of a JPEG, BMP, ICO, GIF, WMF, PNG, TIFF, WebP or HEIC/HEIF file
// without decoding it.
std::optional<PictureHeader> readPictureHeader(const QString& path);

// The same for a file's bytes already read with readPictureFile.
std::optional<PictureHeader> readPictureHeaderData(const QByteArray& bytes);

// A picture file's bytes; nullopt when it cannot be read, is not a regular file (a device,
// a pipe) or is larger than maxPictureFileBytes.
std::optional<QByteArray> readPictureFile(const QString& path);

// Decodes a picture file. With an empty `target` the picture comes at its own size;
// otherwise it is decoded straight to `target` pixels (JPEG through DCT scaling), the
// aspect ratio being the caller's business. Photos come upright by their EXIF orientation.
// nullopt when the file cannot be read as one of the kinds above or its decode would pass the
// budget above.
std::optional<QImage> loadPicture(const QString& path, QSize target = {});

// The same for bytes already in memory (the clipboard, tests, fuzzing).
std::optional<QImage> loadPictureData(const QByteArray& bytes, QSize target = {});

// Pictures drawn on a screen of `ratio` device pixels per logical pixel (devicePixelRatio)
// are made at device pixels, so that they stay as sharp as at a ratio of 1.

// `logical` pixels at `ratio`, rounded; a side of a pixel or more stays at least one, an
// empty side stays as it is.
QSize devicePixels(QSize logical, double ratio);

// Decodes a picture to be drawn at `target` logical pixels on such a screen: at
// devicePixels(target, ratio), marked with that ratio (QImage::devicePixelRatio) so that a
// painter places it at `target`. A picture whose device pixels would pass the budget comes at
// `target` itself, as on a screen of ratio 1. At ratio 1, or without a target (the own size),
// the same as loadPictureData.
std::optional<QImage> loadPictureForScreen(const QByteArray& bytes, QSize target, double ratio,
                                           PixelLayout layout = PixelLayout::drawing);
std::optional<QImage> loadPictureForScreen(const QString& path, QSize target, double ratio,
                                           PixelLayout layout = PixelLayout::drawing);

// A picture file read once for a picture whose size follows from its header (a slot as wide
// as the picture's proportions make it): the header, and the picture decoded as
// loadPictureForScreen does at the size `targetFor` gives for that header, in logical
// pixels (an empty size: none is decoded).
struct FittedPicture
{
    std::optional<PictureHeader> header; // nullopt: not readable as a picture
    std::optional<QImage> image;         // nullopt: not decoded
};
FittedPicture loadFittedPicture(const QString& path,
                                const std::function<QSize(const PictureHeader&)>& targetFor,
                                double ratio, PixelLayout layout);

// Own size of a raster picture in hundredths of a millimetre, taken at 96 pixels per inch.
QSize himetricFromPixels(QSize pixels);

} // namespace kumi
