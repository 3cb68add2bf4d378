/*
 * Defines an installBrowse that accepts the program and leaves it untouched.
 */
#include "browse/install.h"

#include "app/program.h"

namespace kumi {

void installBrowse(Program& program)
{
    (void)program;
}

} // namespace kumi
