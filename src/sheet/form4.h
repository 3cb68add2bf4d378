#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class Program;

// The background colour picker.
class Form4 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form4(Program& program);

private:
    Program& m_program;
};

} // namespace kumi
