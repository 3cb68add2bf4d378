// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>

#include <optional>

namespace kumi::wmf {

class AllocationBudget;

// How a DIB's colour table is to be read.
enum class ColorUsage { Rgb = 0, PaletteIndices = 1 };

// Decodes a packed DIB (header, colour table, bits) of 1, 4, 8, 16, 24 or 32
// bits per pixel, uncompressed, bit-field or run-length coded, into an RGB32
// picture whose pixels are taken from `budget`; the caller gives them back.
// Nullopt when the header is unusable, the bits are short or the budget is spent. The bits
// follow the colour table unless `bitsAt` says where in `bytes` they start (a BMP file's
// own offset). Pixels a run-length stream skips take the table's first colour.
std::optional<QImage> decodeDib(QByteArrayView bytes, ColorUsage usage, const QList<QRgb>& palette,
                                AllocationBudget& budget, std::optional<qsizetype> bitsAt = {});

// Decodes the device-dependent bitmap of the oldest bitmap records: one plane
// of 1, 24 or 32 bits per pixel, rows top-down. A monochrome bitmap's clear
// bits take `zero` and its set bits `one`.
std::optional<QImage> decodeBitmap16(QByteArrayView bytes, QRgb zero, QRgb one,
                                     AllocationBudget& budget);

} // namespace kumi::wmf
