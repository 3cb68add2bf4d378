// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace kumi::test {

struct RecordedBox
{
    QString text;
    MessageButtons buttons;
    QString title;
    // The buttons of a box that asks with its own choices (Dialogs::ask).
    QStringList choices;
};

// Answers every message box and folder dialog from a script and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    int messageBox(const QString& text, MessageButtons buttons, const QString& title) override;
    // Answers the next of `answers` as the index of a choice; when they run out, the
    // escape choice.
    int ask(const QString& text, const QStringList& choices, int escapeChoice,
            const QString& title) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    QString chooseOpenFile(const QString& title, const QString& filter) override;
    // Answers the next of `texts`; when they run out, cancels.
    std::optional<QString> askText(const QString& prompt, const QString& text,
                                   const QString& title) override;

    // Answers for the next boxes, in order; when they run out, OK.
    QList<int> answers;
    // Folders the next folder dialogs choose, in order; when they run out, "" (cancel).
    QStringList folders;
    // Files the next open dialogs choose, in order; when they run out, "" (cancel).
    QStringList openFiles;
    // Texts the next text boxes are answered with, in order (nullopt: cancelled).
    QList<std::optional<QString>> texts;
    // Called with each box before it is answered (to look at the windows meanwhile).
    std::function<void(const RecordedBox&)> onBox;

    QList<RecordedBox> boxes;
    QStringList folderTitles;
    QStringList folderStarts;
};

} // namespace kumi::test
