#include "sheet/form4.h"

#include "app/program.h"

namespace kumi {

Form4::Form4(Program& program)
    : FormWindow(QStringLiteral("Form4"), Border::Fixed), m_program(program)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("背景色指定"));
    setOuterTwips(5460, 3300);
}

} // namespace kumi
