/*
 * Installs nothing: installViewer takes the program and leaves it untouched.
 */
#include "viewer/install.h"

#include "app/program.h"

namespace kumi {

void installViewer(Program& program)
{
    (void)program;
}

} // namespace kumi
