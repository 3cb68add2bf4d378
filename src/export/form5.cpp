#include "export/form5.h"

#include "app/program.h"

namespace kumi {

Form5::Form5(Program& program)
    : FormWindow(QStringLiteral("Form5"), Border::Sizable), m_program(program)
{
    setWindowTitle(QStringLiteral("一覧画像アルバム化一時画像"));
    setOuterTwips(8460, 5175);
}

} // namespace kumi
