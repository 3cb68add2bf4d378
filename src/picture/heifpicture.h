// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

class QIODevice;
struct heif_context;
struct heif_image_handle;

namespace kumi {

// HEIC and HEIF photos (today's phones) through libheif. Sizes are upright: the file's own
// turn and mirror (its irot and imir properties) are applied, as the format asks; an Exif
// orientation inside the file is not applied a second time.

// Whether the bytes begin like a HEIF file libheif can read (the first 12 bytes or more).
bool looksLikeHeif(QByteArrayView head);

// One HEIF file, opened once for its size and its decode: libheif parses it once and reads
// the coded pictures from the device when they are decoded, never the whole file at once.
class HeifPicture
{
public:
    // nullopt when the device holds no readable HEIF file, or one that declares more items or
    // item references (a grid's tiles) than any photo has: those cost seconds in libheif's
    // parsing alone and are refused from the counts in their boxes, before libheif reads
    // them. `device` is open for reading and must outlive the picture.
    static std::optional<HeifPicture> open(QIODevice& device);
    ~HeifPicture();
    HeifPicture(HeifPicture&&) noexcept;
    HeifPicture& operator=(HeifPicture&&) noexcept;

    // The primary picture's upright size in pixels.
    QSize size() const;
    // Bytes libheif holds at once while decoding the primary picture, whatever the size it is
    // brought to: its planes (counted from the coding its hvcC property declares, as
    // full-size colour when it has none that can be read) and the picture converted to RGB
    // beside them.
    qint64 decoderBytes() const;
    // Decodes the primary picture. With a `target`, a stored thumbnail at least that large is
    // decoded in place of the whole picture when the file has one, and the result is scaled
    // to `target` pixels exactly. nullopt when its decode would pass maxDecoderBytes or it
    // cannot be decoded.
    std::optional<QImage> decode(QSize target) const;
    // The primary picture's first Exif item as TIFF data (after the offset the format puts
    // before it), at most `maxBytes` long; empty when it has none or it is larger.
    QByteArray exif(qsizetype maxBytes = 65533) const;

private:
    struct Opened;
    explicit HeifPicture(std::unique_ptr<Opened> opened);
    std::unique_ptr<Opened> m_opened;
};

} // namespace kumi
