// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/picturemenu.h"

#include "app/program.h"
#include "layout/composer.h"
#include "sheet/moveerase.h"
#include "sheet/sheetmodel.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace kumi {

namespace {

// The turns of the menu, in quarter turns clockwise, and their items' names.
constexpr struct
{
    int quarterTurns;
    const char* name;
} turnItems[] = {{1, "turnRightItem"}, {3, "turnLeftItem"}, {2, "turnHalfItem"}};

constexpr struct
{
    OrderMove move;
    const char* name;
} moveItems[] = {{OrderMove::Forward, "forwardItem"},
                 {OrderMove::Backward, "backwardItem"},
                 {OrderMove::First, "toFirstItem"},
                 {OrderMove::Last, "toLastItem"}};

} // namespace

PictureMenu::PictureMenu(Program& program, QWidget& parent)
    : QObject(&parent), m_program(program), m_menu(new QMenu(&parent))
{
    m_menu->setObjectName(QStringLiteral("pictureMenu"));
    Composer& composer = program.composer();
    const auto add = [this](const char* name, const QString& text) {
        auto* item = new QAction(text, this);
        item->setObjectName(QString::fromLatin1(name));
        m_menu->addAction(item);
        return item;
    };
    for (size_t i = 0; i < std::size(turnItems); ++i) {
        const int quarterTurns = turnItems[i].quarterTurns;
        m_turns[i] = add(turnItems[i].name, turnName(quarterTurns));
        connect(m_turns[i], &QAction::triggered, this,
                [this, &composer, quarterTurns] { composer.turnPicture(m_number, quarterTurns); });
    }
    m_menu->addSeparator();
    for (size_t i = 0; i < std::size(moveItems); ++i) {
        const OrderMove move = moveItems[i].move;
        m_moves[i] = add(moveItems[i].name, orderMoveName(move));
        connect(m_moves[i], &QAction::triggered, this, [this, &composer, move] {
            composer.step(orderMoveName(move), [&] { composer.moveInOrder(m_number, move); });
        });
    }
    m_menu->addSeparator();
    m_erase = add("eraseItem", QStringLiteral("表示消去"));
    connect(m_erase, &QAction::triggered, this, &PictureMenu::erase);
    // The preview of the operation window shows the selected picture as it is turned.
    connect(&composer, &Composer::turned, this, [this](int number, bool done) {
        if (done && number == m_program.sheet().selection())
            m_program.previewSelection();
    });
}

void PictureMenu::popup(int number, QPoint globalPixels)
{
    SheetModel& sheet = m_program.sheet();
    if (!sheet.slot(number))
        return;
    m_number = number;
    // The picture clicked is the one the operation window's commands act on from now on, as
    // after a double click.
    m_program.state().movetarget = 0;
    sheet.setSelection(number);
    m_program.refreshSelection();
    m_program.previewSelection();
    updateItems();
    m_menu->popup(globalPixels);
}

void PictureMenu::updateItems()
{
    const Composer& composer = m_program.composer();
    const SheetModel& sheet = m_program.sheet();
    const bool free = !composer.isLaying();
    for (QAction* item : m_turns)
        item->setEnabled(free && !composer.isTurning());
    const std::vector<int>& order = sheet.order();
    const auto at = std::find(order.begin(), order.end(), m_number);
    const bool first = at == order.begin();
    const bool last = at == order.end() || at + 1 == order.end();
    m_moves[0]->setEnabled(free && !first);
    m_moves[1]->setEnabled(free && !last);
    m_moves[2]->setEnabled(free && !first);
    m_moves[3]->setEnabled(free && !last);
    // The picture of the highest number stays, as "表示消去" of the operation window keeps
    // it: the next picture laid goes after it.
    m_erase->setEnabled(free && m_number != sheet.maxid());
}

void PictureMenu::erase()
{
    erasePicture(m_program, m_number);
}

} // namespace kumi
