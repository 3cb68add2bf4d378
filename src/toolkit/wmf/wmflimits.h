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

} // namespace kumi::wmf
