// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kumi {

// The caption font size chosen with "標準", "中" or "大" (index 0 to 2), in points.
double captionFontPoints(int index);

// The album title's font size from the text of the title dialog's size box: a number
// above zero, or nullopt (the dialog's choices are whole points, but any number goes).
std::optional<float> titleFontPoints(const QString& text);

// The choices of the title dialog and what it shows when it is prepared.
QStringList titleSizeChoices();
QString titleSizeDefault();
QStringList titleFontChoices();
QString titleFontDefault();

} // namespace kumi
