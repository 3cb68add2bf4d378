// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kumi {

class Program;

// Asks for the save folder and the file name with the dialogs the picture saves use, for a
// file ending in `extension` (".png"). The save dialog lists pictures only, so a file of
// the name already there is asked about with `question` here. The full path, with the
// dialog unloaded; nullopt when the save was given up (after the dialogs' own messages).
std::optional<QString> askSaveTarget(Program& program, const QString& extension,
                                     const QString& question);

} // namespace kumi
