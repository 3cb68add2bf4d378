// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/formwindow.h"

class QComboBox;
class QEventLoop;
class QLineEdit;
class QPushButton;

namespace kumi {

class Program;

// The album title dialog: the title's text, font name and font size. "ＯＫ" hides it and
// keeps it prepared, so the next opening shows the entries as they were left; its close
// box discards it.
class Form6 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form6(Program& program);
    ~Form6() override;

    QLineEdit* text1() const { return m_text1; }
    QComboBox* combo1() const { return m_combo1; }
    QComboBox* combo2() const { return m_combo2; }
    QPushButton* command1() const { return m_command1; }

    // Shows the dialog modal to the whole program and returns when it is hidden or
    // unloaded. The other windows take no input meanwhile.
    void showModal();
    bool isShownModal() const { return m_modalLoop != nullptr; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void load();

    Program& m_program;
    QLineEdit* m_text1;
    QComboBox* m_combo1;
    QComboBox* m_combo2;
    QPushButton* m_command1;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace kumi
