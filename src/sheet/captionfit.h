// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFontMetrics;

namespace kumi {

// `text` as it fits in `pixels` written with `metrics`: as it is when it fits, else with its
// middle left out and "…" in its place, the start and the end kept as far as they fit and an
// extension (".jpg", ".JPEG") always kept whole. When not even "…" and the extension fit,
// they are all that is left.
QString fittedCaption(const QString& text, const QFontMetrics& metrics, int pixels);

} // namespace kumi
