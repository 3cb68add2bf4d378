// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Shows `picture` stretched in the preview box, sized to a picture whose height / width
    // is `ratio`.
    void showPreview(const QImage& picture, double ratio);
    // Empties the preview (its picture was erased from the sheet).
    void clearPreview();

    // The controls, by what they are.
    QPushButton* folderButton() const { return button(QStringLiteral("Command10")); }
    // The colour strip under the lists, which shows the sheet's colour.
    Label* colourStrip() const { return label(QStringLiteral("Label11")); }
    QPushButton* layoutButton() const { return button(QStringLiteral("Command7")); }
    QCheckBox* confirmBox() const { return checkBox(QStringLiteral("Check2")); }
    // The folder and the file name of the last picture laid, side by side.
    Label* folderLabel() const { return label(QStringLiteral("Label4")); }
    Label* fileNameLabel() const { return label(QStringLiteral("Label5")); }
    // The hidden work labels: the full path and the number of the last picture laid.
    Label* pathLabel() const { return label(QStringLiteral("Label6")); }
    Label* numberLabel() const { return label(QStringLiteral("Label7")); }
    QLineEdit* widthBox() const { return textBox(QStringLiteral("Text1")); }
    QLineEdit* heightBox() const { return textBox(QStringLiteral("Text2")); }
    QPushButton* eraseButton() const { return button(QStringLiteral("Command6")); }
    QPushButton* eraseAllButton() const { return button(QStringLiteral("Command9")); }
    Label* selectionLabel() const { return label(QStringLiteral("Label2")); }
    QPushButton* enlargeButton() const { return button(QStringLiteral("Command8")); }
    QCheckBox* wholeSheetBox() const { return checkBox(QStringLiteral("Check3")); }
    QCheckBox* fastMoveBox() const { return checkBox(QStringLiteral("Check1")); }
    QPushButton* originButton() const { return button(QStringLiteral("Command5")); }
    QPushButton* moveRightButton() const { return button(QStringLiteral("Command1")); }
    QPushButton* moveLeftButton() const { return button(QStringLiteral("Command2")); }
    QPushButton* moveUpButton() const { return button(QStringLiteral("Command3")); }
    QPushButton* moveDownButton() const { return button(QStringLiteral("Command4")); }
    QPushButton* endShowButton() const { return button(QStringLiteral("Command11")); }

    // The menu groups, by what they choose.
    MenuGroup& closeMenu() { return menuGroup(QStringLiteral("f11")); }
    MenuGroup& clipboardMenu() { return menuGroup(QStringLiteral("clip11")); }
    MenuGroup& captionKindMenu() { return menuGroup(QStringLiteral("m11")); }
    MenuGroup& albumTitleMenu() { return menuGroup(QStringLiteral("al11")); }
    MenuGroup& captionBackgroundMenu() { return menuGroup(QStringLiteral("m121")); }
    MenuGroup& captionFrameMenu() { return menuGroup(QStringLiteral("m131")); }
    MenuGroup& captionFontSizeMenu() { return menuGroup(QStringLiteral("m141")); }
    MenuGroup& pictureSizeMenu() { return menuGroup(QStringLiteral("m21")); }
    MenuGroup& sheetWidthMenu() { return menuGroup(QStringLiteral("scwid11")); }
    MenuGroup& spacingMenu() { return menuGroup(QStringLiteral("m221")); }
    MenuGroup& slideshowMenu() { return menuGroup(QStringLiteral("m31")); }
    MenuGroup& pictureFrameMenu() { return menuGroup(QStringLiteral("m711")); }
    MenuGroup& viewerNotesMenu() { return menuGroup(QStringLiteral("m731")); }
    MenuGroup& viewerSizeMenu() { return menuGroup(QStringLiteral("shows11")); }
    // The single menu items.
    QAction* jpegSaveItem() const { return menuItem(QStringLiteral("savejpg11")); }
    QAction* bmpSaveItem() const { return menuItem(QStringLiteral("albumsave1")); }
    QAction* pngSaveItem() const { return menuItem(QStringLiteral("pngsave1")); }
    QAction* clipboardImportItem() const { return menuItem(QStringLiteral("clip2")); }
    QAction* sheetFileSaveItem() const { return menuItem(QStringLiteral("docsave1")); }
    QAction* sheetFileOpenItem() const { return menuItem(QStringLiteral("docopen1")); }
    QAction* printItem() const { return menuItem(QStringLiteral("print1")); }
    QAction* pdfSaveItem() const { return menuItem(QStringLiteral("pdfsave1")); }
    // "元に戻す" and "やり直し" of the menu "編集".
    QAction* undoItem() const { return menuItem(QStringLiteral("undo1")); }
    QAction* redoItem() const { return menuItem(QStringLiteral("redo1")); }
    // The items with a key of their own (Ctrl+S, Ctrl+O, Ctrl+P, Ctrl+Q, Ctrl+Z, Ctrl+Y),
    // which the sheet window takes as well.
    QList<QAction*> keyItems() const;
    QAction* allCaptionsItem() const { return menuItem(QStringLiteral("m11x")); }
    QAction* recaptionItem() const { return menuItem(QStringLiteral("recaption1")); }
    QAction* captionFitItem() const { return menuItem(QStringLiteral("captionfit1")); }
    QAction* orderTakenItem() const { return menuItem(QStringLiteral("ordertaken1")); }
    QAction* colourItem() const { return menuItem(QStringLiteral("m72")); }
    QAction* detailSettingsItem() const { return menuItem(QStringLiteral("deteil1")); }
    // "両端揃えで並べる" under the sheet widths, marked while rows are justified.
    QAction* justifyItem() const { return menuItem(QStringLiteral("justify1")); }
    // "詰めて並べ直す".
    QAction* layAgainItem() const { return menuItem(QStringLiteral("relay1")); }

    // Calls `handler` with the index of the item chosen from `group`.
    void onMenu(const MenuGroup& group, std::function<void(int)> handler);
    // Calls `handler` when `item` is chosen.
    void onMenu(QAction* item, std::function<void()> handler);

    // Controls and menus by their objectName, for tests and assistive technology; the
    // program itself uses the accessors above.
    Label* label(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QCheckBox* checkBox(const QString& name) const;
    QLineEdit* textBox(const QString& name) const;
    // A menu item by its name ("deteil1", "m11(3)").
    QAction* menuItem(const QString& name) const;
    // An indexed menu group by its name ("m11", "al11", "shows11").
    MenuGroup& menuGroup(const QString& name);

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
