// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects moving and erasing, captions, title, appearance and the colour picker to the windows'
// controls and menus.
void installSheet(Program& program);

} // namespace kumi
