// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/controlarray.h"
#include "toolkit/formwindow.h"

#include <QPointF>

#include <cstdint>

class QLineEdit;
class QTimer;

namespace kumi {

class ImageBox;
class Label;
class Program;

// The sheet window: the sheet Picture1 with the picture slots Imagex(n), their captions
// Labelx(n), the album title Label1 and the two edit boxes. The whole sheet is dragged
// with the left button, a picture is selected by a double click, captions and the title
// are edited in place.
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

    // Loads slot n (a hidden copy of the template) with its mouse, double-click and drop
    // handlers; nullptr when n is taken or below 1.
    ImageBox* loadImagex(int n);
    // Loads caption n with its click and double-click handlers; nullptr when taken.
    Label* loadLabelx(int n);

    // Where the sheet lies in the window (its drag offset), in twips: the view's own
    // state, not the document's.
    QPointF sheetPlace() const;
    void placeSheet(QPointF leftTop);

    // Makes picture n the selection and shows its preview on the operation window.
    void selectPicture(int n);
    // The tick of Timer1: the window goes back down 400 twips and the timer stops.
    void timer1Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    // Slot n's top left corner on the sheet, in twips.
    QPointF slotPlace(int n) const;
    void pressAt(QPointF sheetPoint);
    void dragIfLeftButton(Qt::MouseButtons buttons, QPoint globalPixels);
    void dropAt(QPointF windowPoint);
    void editCaption(int n);
    void finishCaptionEdit();
    void editTitle();
    void finishTitleEdit();

    Program& m_program;
    QTimer* m_timer1;
    QWidget* m_picture1;
    QLineEdit* m_text2;
    QLineEdit* m_text1;
    Label* m_label1;
    ControlArray<Label> m_labelx;
    ControlArray<ImageBox> m_imagex;

    // The sheet's place and the press point (in the sheet's coordinates) at the last
    // press on the sheet or a picture, in twips.
    double m_x0 = 0;
    double m_y0 = 0;
    double m_x1 = 0;
    double m_y1 = 0;
    // The last press was on the bare sheet or on a picture and its button is still held.
    bool m_pressArmed = false;
    std::int16_t m_indexn3 = 0;
};

} // namespace kumi
