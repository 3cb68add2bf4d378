#pragma once

#include "toolkit/controlarray.h"
#include "toolkit/formwindow.h"
#include "toolkit/imagebox.h"
#include "toolkit/menus.h"

#include <QHash>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kumi {

class DriveList;
class FileList;
class FolderList;
class Label;
class Program;

// The operation window: the start-up window, carrying the folder and file lists, the
// picture size boxes, the selection, move and erase buttons, the slideshow controls and
// every menu.
class Form1 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form1(Program& program);

    QTimer* timer1() const { return m_timer1; }
    DriveList* drive1() const { return m_drive1; }
    FolderList* dir1() const { return m_dir1; }
    FileList* file1() const { return m_file1; }
    QComboBox* combo1() const;
    ImageBox* imagex(int index) const { return m_imagex.at(index); }
    Label* label(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    QLineEdit* textBox(const QString& name) const;

    // The controls other parts of the program use, by what they are.
    QLineEdit* widthBox() const { return textBox(QStringLiteral("Text1")); }
    QLineEdit* heightBox() const { return textBox(QStringLiteral("Text2")); }
    QPushButton* layoutButton() const { return button(QStringLiteral("Command7")); }
    QCheckBox* confirmBox() const { return checkBox(QStringLiteral("Check2")); }
    QCheckBox* fastMoveBox() const { return checkBox(QStringLiteral("Check1")); }
    QCheckBox* wholeSheetBox() const { return checkBox(QStringLiteral("Check3")); }
    Label* selectionLabel() const { return label(QStringLiteral("Label2")); }

    // A menu item by its name ("deteil1", "m11(3)").
    QAction* menuItem(const QString& name) const;
    // An indexed menu group by its name ("m11", "al11", "shows11").
    MenuGroup& menuGroup(const QString& name);

    // Calls `handler` with the index when an item of the group `name` is chosen, or with
    // -1 when the single item `name` is chosen.
    void onMenu(const QString& name, std::function<void(int)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void buildLists();

    Program& m_program;
    QTimer* m_timer1;
    DriveList* m_drive1 = nullptr;
    FolderList* m_dir1 = nullptr;
    FileList* m_file1 = nullptr;
    ControlArray<ImageBox> m_imagex;
    QHash<QString, QAction*> m_items;
    QHash<QString, MenuGroup> m_groups;
};

} // namespace kumi
