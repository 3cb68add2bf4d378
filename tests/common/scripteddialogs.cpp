// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripteddialogs.h"

namespace kumi::test {

int ScriptedDialogs::messageBox(const QString& text, MessageButtons buttons, const QString& title)
{
    // The box is recorded before the callback runs, so onBox sees it as boxes.last() and can count
    // the boxes asked so far.
    boxes.append({text, buttons, title});
    if (onBox)
        onBox(boxes.last());
    // messageBox and ask take from the same `answers` queue, front first, so a script lists their
    // answers in the order the boxes come.
    return answers.isEmpty() ? answerOk : answers.takeFirst();
}

int ScriptedDialogs::ask(const QString& text, const QStringList& choices, int escapeChoice,
                         const QString& title)
{
    // OkCancel is recorded as the buttons; the real buttons are the choices kept alongside.
    boxes.append({text, MessageButtons::OkCancel, title, choices});
    if (onBox)
        onBox(boxes.last());
    return answers.isEmpty() ? escapeChoice : answers.takeFirst();
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    folderTitles.append(title);
    folderStarts.append(startFolder);
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

QString ScriptedDialogs::chooseOpenFile(const QString& title, const QString&)
{
    // The open dialog's title also goes into folderTitles, but its start folder does not go into
    // folderStarts.
    folderTitles.append(title);
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
}

std::optional<QString> ScriptedDialogs::askText(const QString& prompt, const QString& text,
                                                const QString& title)
{
    // Prompt and starting text are joined by a newline, e.g. "Name" and "a" record "Name\na".
    boxes.append({prompt + QLatin1Char('\n') + text, MessageButtons::OkCancel, title});
    if (onBox)
        onBox(boxes.last());
    return texts.isEmpty() ? std::nullopt : texts.takeFirst();
}

} // namespace kumi::test
