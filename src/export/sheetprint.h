// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// print1: Qt's print preview of the sheet's pages, with its page setup (paper size,
// orientation, margins) and printing; pages are cut between rows, each picture drawn from
// its file at the printer's resolution. Long jobs show their progress and can be cancelled.
void printSheet(Program& program);

} // namespace kumi
