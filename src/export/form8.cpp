#include "export/form8.h"

#include "app/program.h"

namespace kumi {

Form8::Form8(Program& program)
    : FormWindow(QStringLiteral("Form8"), Border::Fixed), m_program(program)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("保存ファイル名入力"));
    setOuterTwips(3810, 3375);
    placeTwips(60, 345);
}

void Form8::unloading() { m_program.state().saveabort = 1; }

} // namespace kumi
