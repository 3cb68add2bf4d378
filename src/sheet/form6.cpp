#include "sheet/form6.h"

#include "app/program.h"

namespace kumi {

Form6::Form6(Program& program)
    : FormWindow(QStringLiteral("Form6"), Border::Fixed), m_program(program)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("組写真アルバム題名入力"));
    setOuterTwips(4350, 1755);
}

} // namespace kumi
