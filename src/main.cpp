// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

int main(int argc, char* argv[])
{
    // Hands the arguments to runProgram; its result becomes the exit status.
    return kumi::runProgram(argc, argv);
}
