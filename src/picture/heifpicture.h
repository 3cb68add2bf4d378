// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace kumi {

// HEIC and HEIF photos (today's phones) through libheif. Sizes are upright: the file's own
// turn and mirror (its irot and imir properties) are applied, as the format asks; an Exif
// orientation inside the file is not applied a second time.

// Whether the bytes begin like a HEIF file libheif can read.
bool looksLikeHeif(const QByteArray& bytes);

// The primary picture's upright size in pixels, read from the file's boxes without
// decoding; nullopt for a file that is no readable HEIF.
std::optional<QSize> heifSize(const QByteArray& bytes);

// Decodes the primary picture. With a `target`, a stored thumbnail at least that large is
// decoded in place of the whole picture when the file has one, and the result is scaled to
// `target` pixels exactly. Pictures beyond `maxPixels` are refused before anything is
// decoded.
std::optional<QImage> decodeHeif(const QByteArray& bytes, QSize target, qint64 maxPixels);

} // namespace kumi
