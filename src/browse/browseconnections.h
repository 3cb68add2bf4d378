// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects the drive, folder and file lists and the folder dialog to the windows' controls and
// menus.
void installBrowse(Program& program);

} // namespace kumi
