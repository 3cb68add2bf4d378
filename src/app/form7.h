// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/formwindow.h"

class QComboBox;

namespace kumi {

class Program;

// The detail settings dialog: shows the five layout values, applies typed or picked
// values, puts the defaults in the boxes and writes the values in force to the file.
class Form7 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form7(Program& program);

    // Combo1 to Combo5.
    QComboBox* combo(int number) const;

    // Puts the values in force into the boxes (start-up does this once).
    void showValuesInForce();
    // "初期値呼出": the defaults into the boxes; the values in force stay.
    void putDefaults();
    // "ＯＫ": hides the dialog and applies the boxes. A box that holds no number in the
    // 16-bit range leaves its value as it was and shows that value again.
    void applyBoxes();

private:
    Program& m_program;
};

} // namespace kumi
