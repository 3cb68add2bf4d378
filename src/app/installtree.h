// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kumi {

// Where an installed program finds what it ships and keeps what it writes. Everything the
// program ships is found relative to its own folder, so an install tree can be moved to
// another prefix.

// The shipped data folder beside an installed program: <prefix>/share/kumishashin for a
// program in <prefix>/bin.
QString shippedDataFolder(const QString& programFolder);

// The program runs installed when its own folder holds no settings file and the shipped
// default lies in the shipped data folder. A program in its build folder has the settings
// file beside it. (Whether a folder is writable says nothing about this.)
bool runsInstalled(const QString& programFolder);

// The private folder of an installed program's libraries, <prefix>/KUMI_PRIVATE_LIBDIR (e.g.
// <prefix>/lib/x86_64-linux-gnu/kumishashin), when it exists; otherwise the program's own
// folder, where the build puts them.
QString privateLibraryFolder(const QString& programFolder);

// The user's own folder of this program: $XDG_CONFIG_HOME/kumishashin, by default
// ~/.config/kumishashin (a relative XDG_CONFIG_HOME is ignored, as the XDG rules say).
QString userConfigFolder();

// Puts a copy of the shipped default settings file into `userFolder` (made if missing)
// unless a settings file is there already. False when the copy could not be made.
bool seedUserSettings(const QString& programFolder, const QString& userFolder);

} // namespace kumi
