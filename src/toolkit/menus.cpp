// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kumi {

MenuGroup::MenuGroup(QList<QAction*> items) : m_items(std::move(items))
{
    for (QAction* action : m_items) {
        // Only the marked item of a group shows a mark; the others show no empty box.
        action->setCheckable(action->isChecked());
        // Choosing the marked item would take its mark away before any handler runs;
        // the mark moves only when a handler checks another item.
        QObject::connect(action, &QAction::triggered, action, [action](bool checked) {
            if (action->isCheckable() && !checked)
                action->setChecked(true);
        });
    }
}

QAction* MenuGroup::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

void MenuGroup::check(int index)
{
    QAction* chosen = item(index);
    for (QAction* action : m_items) {
        action->setChecked(false);
        action->setCheckable(action == chosen);
    }
    if (chosen)
        chosen->setChecked(true);
}

int MenuGroup::checkedIndex() const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return i;
    return -1;
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption, bar);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    bar->addMenu(menu);
    return menu;
}

QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption)
{
    auto* sub = new QMenu(caption, menu);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    menu->addMenu(sub);
    return sub;
}

QAction* addItem(QMenu* menu, const QString& name, const QString& caption, bool checked)
{
    auto* action = new QAction(caption, menu);
    action->setObjectName(name);
    // Only items that start marked can carry a mark here; MenuGroup makes its items markable.
    action->setCheckable(checked);
    action->setChecked(checked);
    menu->addAction(action);
    return action;
}

QAction* addSeparator(QMenu* menu, const QString& name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace kumi
