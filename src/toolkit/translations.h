// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

// Loads Qt's own Japanese texts (Debian's qt6-translations-l10n), so that the standard
// buttons and dialogs speak the program's language whatever the desktop's locale. Without
// the catalogue they stay in English. Makes Japanese the default QLocale as well. Call once
// after the application exists; true when the texts were loaded.
bool installJapaneseTranslations();

} // namespace kumi
