// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace kumi::wmf {

// What one metafile may make us do, whatever its headers claim.
inline constexpr qint64 kAllocationCap = 128LL * 1024 * 1024; // bytes of pixels held at once
inline constexpr int kMaxRecords = 1'000'000;
inline constexpr int kMaxSavedStates = 1024;
inline constexpr int kMaxOwnSizeHimetric = 500'000;             // 5 m on a side
inline constexpr int kMaxBitmapSide = 16384;                    // pixels
inline constexpr qint64 kMaxDecodedPixels = 64LL * 1024 * 1024; // of all the bitmaps one file draws
inline constexpr double kMaxDeviceCoordinate = 1'000'000.0;     // pixels from the origin
// Work one playback may do, in units of about a pixel touched: each record costs one, each
// drawing the pixels it may touch and, for paths, their edges times the rows they cross.
// A file that would do more is refused before the drawing that passes the budget.
inline constexpr qint64 kWorkBudget = 1'000'000'000; // about a second of drawing
inline constexpr int kMaxPathElements = 100'000;     // of any one path, polygon or region outline
inline constexpr int kMaxRegionRects = 1024;         // of a region object, as the file gives it
inline constexpr int kMaxDeviceRegionRects = 65536;  // of a region in pixels, after joining

} // namespace kumi::wmf
