// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripteddialogs.h"

namespace kumi::test {

int ScriptedDialogs::messageBox(const QString& text, MessageButtons buttons, const QString& title)
{
    boxes.append({text, buttons, title});
    if (onBox)
        onBox(boxes.last());
    return answers.isEmpty() ? answerOk : answers.takeFirst();
}

int ScriptedDialogs::ask(const QString& text, const QStringList& choices, int escapeChoice,
                         const QString& title)
{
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
    folderTitles.append(title);
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
}

} // namespace kumi::test
