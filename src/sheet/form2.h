#pragma once

#include "toolkit/controlarray.h"
#include "toolkit/formwindow.h"

class QLineEdit;
class QTimer;

namespace kumi {

class ImageBox;
class Label;
class Program;

// The sheet window: the sheet Picture1 with the picture slots Imagex(n), their captions
// Labelx(n), the album title Label1 and the two edit boxes.
class Form2 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form2(Program& program);

    QWidget* picture1() const { return m_picture1; }
    ImageBox* imagex(int index) const { return m_imagex.at(index); }
    Label* labelx(int index) const { return m_labelx.at(index); }
    ControlArray<ImageBox>& imagexArray() { return m_imagex; }
    ControlArray<Label>& labelxArray() { return m_labelx; }
    Label* label1() const { return m_label1; }
    QLineEdit* text1() const { return m_text1; }
    QLineEdit* text2() const { return m_text2; }
    QTimer* timer1() const { return m_timer1; }

private:
    void load();

    Program& m_program;
    QTimer* m_timer1;
    QWidget* m_picture1;
    QLineEdit* m_text2;
    QLineEdit* m_text1;
    Label* m_label1;
    ControlArray<Label> m_labelx;
    ControlArray<ImageBox> m_imagex;
};

} // namespace kumi
