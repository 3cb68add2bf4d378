// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Connects the picture size, sheet width, spacing and picture frame menus.
void installLayoutMenus(Program& program);

} // namespace kumi
