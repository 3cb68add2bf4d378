// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// Steps the viewer to the next (stepForward) or previous (stepBackward) picture number,
// passing over numbers that cannot be shown; at either end of the sheet the operation and
// sheet windows are minimized and a message says so.
void steppicture(Program& program, int direction);

} // namespace kumi
