#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class Program;

// The album title dialog.
class Form6 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form6(Program& program);

private:
    Program& m_program;
};

} // namespace kumi
