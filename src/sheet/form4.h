// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/controlarray.h"
#include "toolkit/formwindow.h"

#include <QPointer>

#include <cstdint>

class QFrame;

namespace kumi {

class Label;
class Program;

// The background colour picker: 80 colour cells and a strip below them. One click picks a
// colour, gives it to the captions and the album title (midasicol 1) or to the sheet's
// background (otherwise), and closes the picker.
class Form4 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form4(Program& program);

    Label* labelx(int index) const { return m_labelx.at(index); }
    ControlArray<Label>& labelxArray() { return m_labelx; }
    QFrame* picture1() const { return m_picture1; }

    // Gives colour `colour` (&H00BBGGRR) to the target that midasicol names and unloads
    // the picker.
    void pick(std::uint32_t colour);

    // Where the last press in the strip was, in twips from the strip's top left corner.
    std::int16_t xc = 0;
    std::int16_t yc = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void paintWriting();
    bool stripEvent(QEvent* event);
    QWidget* pickTargetAt(QPoint globalPixels) const;
    void pickAtRelease(QWidget* target);

    Program& m_program;
    QFrame* m_picture1;
    ControlArray<Label> m_labelx;
    bool m_picked = false;
    // What the left button was pressed on: a cell, the strip or the surface; else null.
    QPointer<QWidget> m_pressTarget;
};

// Opens the colour picker without waiting, or brings it to the front when it is open.
void openColourPicker(Program& program);

// Shows the sheet's colour `colour` (0x00BBGGRR) around the sheet, behind the single
// picture and on the operation window's colour strip. The windows are loaded if they are
// not.
void showSheetColour(Program& program, std::uint32_t colour);

} // namespace kumi
