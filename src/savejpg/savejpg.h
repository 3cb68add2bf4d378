// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if defined(_WIN32)
#define SAVEJPG_EXPORT __declspec(dllexport)
#else
#define SAVEJPG_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Converts the BMP file `source` into a JPEG file `target` at `quality` percent (above 100
// counts as 100). Both names are file-system bytes, zero-terminated. The source stays in
// place; a file at `target` is replaced whole or not at all, keeping its permission bits (a
// symbolic link there is replaced, not written through), and nothing else in the target's
// folder is touched. `flag` is passed by the program as -1 and has no meaning here. Returns
// 0 when the JPEG file was written and synced to the disk.
SAVEJPG_EXPORT short SavetoJPEG(const char* source, const char* target, unsigned char quality,
                                short flag);

// Results other than 0.
enum SaveJpgResult : short {
    SaveJpgOk = 0,
    SaveJpgNoName = 1,
    SaveJpgUnreadableSource = 2,
    SaveJpgEncodingFailed = 3,
    SaveJpgWriteFailed = 4,
};
}
