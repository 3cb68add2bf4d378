// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects enlarging, stepping and the slideshow to the windows' controls and menus.
void installViewer(Program& program);

} // namespace kumi
