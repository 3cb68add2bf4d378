#pragma once

#include "toolkit/formwindow.h"

namespace kumi {

class ImageBox;
class Label;
class Program;

// The single-picture window: one picture of the sheet enlarged, borderless over the whole
// screen, with its number label and the readout labels.
class Form3 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form3(Program& program);

    ImageBox* image1() const { return m_image1; }
    // Label1, Label2, Label3, Label5, Label6 or Label9.
    Label* label(const QString& name) const;

private:
    Program& m_program;
    ImageBox* m_image1;
};

} // namespace kumi
