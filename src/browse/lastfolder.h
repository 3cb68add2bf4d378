// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kumi {

// The folder the user used last, in the folder list or a folder dialog, remembered per
// user in the program's own settings (QSettings, in the user's folder of this program).

// The remembered folder while it is still a folder that can be read; "" otherwise.
QString rememberedFolder();
void rememberFolder(const QString& folder);

// Where the installed program's folder list opens: the remembered folder, the first time
// the user's Pictures folder, without one the home folder.
QString openingFolderForUser();

// The template of the caption kind "書式指定…" the user chose last, kept in the same
// settings; nullopt when none was chosen yet.
std::optional<QString> rememberedCaptionFormat();
void rememberCaptionFormat(const QString& format);

} // namespace kumi
