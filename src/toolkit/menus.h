// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace kumi {

// A group of indexed menu items: choosing one clears the marks of the group, from index 0
// to the last, and marks the chosen one.
class MenuGroup
{
public:
    MenuGroup() = default;
    explicit MenuGroup(QList<QAction*> items);

    QAction* item(int index) const;
    int size() const { return static_cast<int>(m_items.size()); }
    void check(int index);
    // The index of the marked item, or -1.
    int checkedIndex() const;

private:
    QList<QAction*> m_items;
};

// Builders that give each item its name, so tests and assistive technology find it.
QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption);
QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption);
QAction* addItem(QMenu* menu, const QString& name, const QString& caption, bool checked = false);
QAction* addSeparator(QMenu* menu, const QString& name);

} // namespace kumi
