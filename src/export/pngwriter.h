// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace kumi {

class SheetRenderer;

// Writes the whole sheet as a PNG file (8-bit RGB), drawing it a band of rows at a time so
// that a sheet of any height is never held whole. Written through a temporary file: a
// failed write leaves an earlier file of the name whole. False when it could not be written.
// `rowsDone` is told after each band with the rows written and the rows in all.
bool writeSheetPng(const SheetRenderer& renderer, const QString& path, double scale = 1,
                   const std::function<void(int done, int rows)>& rowsDone = {});

} // namespace kumi
