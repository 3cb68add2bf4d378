#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class Program;

// The hidden scratch window of the sheet capture.
class Form5 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form5(Program& program);

private:
    Program& m_program;
};

} // namespace kumi
