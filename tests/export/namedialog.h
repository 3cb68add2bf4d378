// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kumi {
class Form8;
}

namespace kumi::test {

// Answers the save-name dialog each time it opens, with the next step of the script,
// from inside its modal wait. Records each dialog as it was when it opened.
class NameDialogScript : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(Form8&)>;

    NameDialogScript();
    ~NameDialogScript() override;

    // Types `name` into the name box (leaving the compression at `compression` unless
    // empty) and presses OK.
    static Step typeName(const QString& name, const QString& compression = {});
    // Pastes `name` into the name box from the clipboard, as a user brings in a name
    // copied from elsewhere, and presses OK; the mouse and keys go through the window.
    static Step pasteName(const QString& name);
    // Closes the dialog with its close box.
    static Step closeDialog();

    QList<Step> steps;

    struct Opened
    {
        QString nameBox;
        QString compression;
        QStringList entries;
        QString folderLabel;
    };
    QList<Opened> opened;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kumi::test
