// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kumi {

enum class MessageButtons { Ok, OkCancel };

constexpr int answerOk = 1;
constexpr int answerCancel = 2;

// Message boxes and the folder dialog, behind one interface so that tests answer them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Shows a modal message box; "\n" breaks a line. An empty title shows the program's
    // title. Answers answerOk or answerCancel.
    virtual int messageBox(const QString& text, MessageButtons buttons,
                           const QString& title = {}) = 0;
    // Shows a modal message box whose buttons say `choices`, the first the default.
    // Answers the index of the button pressed; `escapeChoice` when the box is closed with
    // Escape or its close box.
    virtual int ask(const QString& text, const QStringList& choices, int escapeChoice,
                    const QString& title = {}) = 0;
    // Lets the user choose a folder, starting at `startFolder` (at the root when it is
    // empty); the chosen folder's full path, or "" on cancel.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
    // Lets the user choose a file to open among those `filter` lets through ("組写真
    // (*.kumi)"); its full path, or "" on cancel.
    virtual QString chooseOpenFile(const QString& title, const QString& filter) = 0;
    // Asks for a line of text with `prompt`, the box holding `text` to begin with; the text
    // given, or nullopt when the box was cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& text,
                                           const QString& title = {}) = 0;
};

// The real dialogs of Qt.
class QtDialogs : public Dialogs
{
public:
    int messageBox(const QString& text, MessageButtons buttons, const QString& title) override;
    int ask(const QString& text, const QStringList& choices, int escapeChoice,
            const QString& title) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    QString chooseOpenFile(const QString& title, const QString& filter) override;
    std::optional<QString> askText(const QString& prompt, const QString& text,
                                   const QString& title) override;
};

// The title shown by message boxes that have none of their own.
QString programTitle();

} // namespace kumi
