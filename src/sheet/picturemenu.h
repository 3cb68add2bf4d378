// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace kumi {

class Program;

// The menu a right click on a picture of the sheet opens: the picture turned ("右に90度回転",
// "左に90度回転", "180度回転"), moved in the sheet's order ("前へ移動", "後へ移動", "先頭へ",
// "末尾へ") or erased ("表示消去"), each one step of the history. The items act on the
// picture clicked, which the click selects; their enabled states follow the sheet.
class PictureMenu : public QObject
{
    Q_OBJECT
public:
    // The menu belongs to `parent`, the sheet window's area.
    PictureMenu(Program& program, QWidget& parent);

    // Selects picture `number` and opens the menu for it at `globalPixels`.
    void popup(int number, QPoint globalPixels);

    QMenu* menu() const { return m_menu; }
    // The picture the menu acts on.
    int number() const { return m_number; }

private:
    void updateItems();
    void erase();

    Program& m_program;
    QMenu* m_menu;
    int m_number = 0;
    QAction* m_turns[3] = {};
    QAction* m_moves[4] = {};
    QAction* m_erase = nullptr;
};

} // namespace kumi
