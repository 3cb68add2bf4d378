// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/dialogs.h"

#include <cstdio>

namespace kumi::bench {

// Answers every box as its default would, for a benchmark that drives the program alone:
// OK to a message, the escape choice to a question, nothing chosen and nothing typed. When
// given a name, tells stderr what each message said under that name.
class AnsweringDialogs : public Dialogs
{
public:
    explicit AnsweringDialogs(const char* name = nullptr) : m_name(name) {}

    int messageBox(const QString& text, MessageButtons, const QString& title) override
    {
        if (m_name)
            std::fprintf(stderr, "%s: message %s: %s\n", m_name, qPrintable(title),
                         qPrintable(text));
        return answerOk;
    }
    int ask(const QString& text, const QStringList&, int escapeChoice,
            const QString& title) override
    {
        messageBox(text, MessageButtons::Ok, title);
        return escapeChoice;
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&) override { return {}; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }

private:
    const char* m_name;
};

} // namespace kumi::bench
