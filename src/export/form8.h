#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class Program;

// The save-name dialog.
class Form8 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form8(Program& program);

    // Closing the dialog, or the program unloading it, abandons the save.
    void unloading() override;

private:
    Program& m_program;
};

} // namespace kumi
