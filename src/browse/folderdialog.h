// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kumi {

class Program;

// Lets the user choose a folder with the folder dialog, titled `title` or, when that is
// empty, "フォルダを指定します。". The chosen folder's full path, or "" when cancelled.
QString browsefolder(Program& program, const QString& title = {});

// Runs the folder dialog for the purpose in `browsemode`: 1 chooses `showfolder` and shows
// it on the operation window (label and drive list), 2 chooses `savefolder`; any other
// value does nothing.
void choosefolder(Program& program);

} // namespace kumi
