// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commandline.h"

namespace kumi {

// Makes the sheet the command line asks for without any window: the settings read, a
// folder's pictures laid in the file list's order or a sheet file opened (both decoded on
// the thread pool), the sheet written in the output's format. Messages go to standard
// error. Needs a QGuiApplication and runs its event loop until the sheet is written. The
// exit status: 0 done, 2 an input that cannot be read, 3 an output that cannot be written,
// 4 written with empty frames for kept pictures that could not be read (each named).
int runBatchSheet(const BatchOptions& options);

} // namespace kumi
