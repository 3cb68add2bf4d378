// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// pngsave1: the whole sheet as a PNG file, named with the save dialogs the other saves use.
void pngsave(Program& program);

} // namespace kumi
