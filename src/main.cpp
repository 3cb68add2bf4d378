#include "app/commandline.h"

int main(int argc, char* argv[])
{
    return kumi::runProgram(argc, argv);
}
