#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class ImageBox;
class Program;

// The hidden scratch window of the sheet capture: its capture box Picture1 keeps the
// picture of the sheet until it is written to a file. It is never shown.
class Form5 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form5(Program& program);

    // The capture box; its picture is the kept image, at its own size.
    ImageBox* picture1() const { return m_picture1; }

private:
    Program& m_program;
    ImageBox* m_picture1;
};

} // namespace kumi
