// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects the BMP and JPEG saves and the clipboard to the windows' controls and menus.
void installExport(Program& program);

} // namespace kumi
