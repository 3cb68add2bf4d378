// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects the layout step and the layout menus to the windows' controls and menus.
void installLayout(Program& program);

} // namespace kumi
