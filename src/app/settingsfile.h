// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kumi {

// The five layout values of the settings file, in file order (top margin, horizontal gap,
// vertical gap, caption x offset, caption y offset), with the label part of each field
// kept byte for byte (CP932) to be written back unchanged.
struct LayoutSettings
{
    std::array<std::int16_t, 5> values{};
    std::array<QByteArray, 5> labels;

    friend bool operator==(const LayoutSettings&, const LayoutSettings&) = default;
};

constexpr const char* settingsFileName = "bsize01.INI";
constexpr std::array<std::int16_t, 5> defaultSettingValues{720, 120, 350, 0, -280};

// A decimal number with optional sign and surrounding spaces, a fraction rounded half to
// even, as a 16-bit integer; nullopt for anything else or out of range.
std::optional<std::int16_t> settingNumber(const QString& text);

// Reads the five fields: separated by commas or line ends; a field beginning with a
// double quote runs to the next one. The label part is everything up to and including
// the first full-width semicolon.
std::optional<LayoutSettings> parseSettings(const QByteArray& bytes);
// The one-line form: each field quoted (bare when its label holds a quote), label then
// value, comma-separated, CR LF.
QByteArray formatSettings(const LayoutSettings& settings);

std::optional<LayoutSettings> readSettingsFile(const QString& path);
// Why readSettingsFile refuses `path`, as a message puts it: not there, a folder, not a
// regular file, too large, unreadable, or not a settings file.
QString settingsFileProblem(const QString& path);
// Writes through a temporary file, so a failed write leaves the old file whole. Settings
// that would not read back as they are (a label no field can hold) are not written: false.
bool writeSettingsFile(const QString& path, const LayoutSettings& settings);

} // namespace kumi
