// SPDX-License-Identifier: GPL-3.0-or-later
// Converts a BMP file to a JPEG file through the program's converter library, once, so
// that the benchmark times it as it times cjpeg:
//   savejpg_convert <source.bmp> <target.jpg> <quality>
#include "savejpg.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: savejpg_convert <source.bmp> <target.jpg> <quality>\n");
        return 2;
    }
    const int quality = std::atoi(argv[3]);
    if (quality < 0 || quality > 255) {
        std::fprintf(stderr, "savejpg_convert: the quality must lie between 0 and 255\n");
        return 2;
    }
    const short result = SavetoJPEG(argv[1], argv[2], static_cast<unsigned char>(quality), -1);
    if (result != 0)
        std::fprintf(stderr, "savejpg_convert: SavetoJPEG answered %d\n", result);
    return result == 0 ? 0 : 1;
}
