#include "layout/install.h"

#include "app/program.h"

namespace kumi {

void installLayout(Program& program)
{
    (void)program;
}

} // namespace kumi
