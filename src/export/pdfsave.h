// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// pdfsave1: the sheet's pages as a PDF file at 300 dpi, named with the save dialogs the
// other saves use.
void pdfsave(Program& program);

} // namespace kumi
