// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/formwindow.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kumi {

class FileList;
class Label;
class Program;

// The save-name dialog: the save folder, the picture files already in it, the name box
// and the JPEG compression. Loaded afresh for each save; it lists the folder `savefolder`
// held when it was loaded.
class Form8 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form8(Program& program);

    Label* label2() const;
    FileList* file1() const { return m_file1; }
    QLineEdit* text1() const;
    QPushButton* command1() const;
    QComboBox* combo1() const;
    // The names the file list shows, in its order.
    QStringList fileEntries() const;

    // Shows the dialog modally and returns when it is hidden or unloaded.
    void showAndWait();

    // Closing the dialog, or the program unloading it, abandons the save.
    void unloading() override;

signals:
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void fileClicked(const QString& fileName);
    void okClicked();

    Program& m_program;
    FileList* m_file1;
};

} // namespace kumi
