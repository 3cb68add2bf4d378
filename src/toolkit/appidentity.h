// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace kumi {

// The program's icon in every size it ships.
QIcon programIcon();

// Gives the application its launcher's id (for the desktop to match its windows
// to the launcher) and its icon, which every window shows. Call once after the application
// exists.
void installProgramIdentity();

} // namespace kumi
