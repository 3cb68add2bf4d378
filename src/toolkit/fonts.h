// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace kumi {

// Maps the Windows font names the windows use to the IPA fonts (fontconfig would pick a
// proportional Latin font for every "ＭＳ …" name). Call once after the application exists.
void registerFontSubstitutes();

// A font by its Windows name and point size (fractional sizes kept, such as 9.75).
QFont windowsFont(const QString& family, double pointSize, bool bold = false);

} // namespace kumi
