#include "sheet/install.h"

#include "app/program.h"

namespace kumi {

void installSheet(Program& program)
{
    (void)program;
}

} // namespace kumi
