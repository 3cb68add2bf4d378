#include "export/install.h"

#include "app/program.h"

namespace kumi {

void installExport(Program& program)
{
    (void)program;
}

} // namespace kumi
