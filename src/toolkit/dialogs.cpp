// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs.h"

#include "toolkit/filecolumns.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace kumi {

QString programTitle()
{
    return QStringLiteral("組写真");
}

int QtDialogs::messageBox(const QString& text, MessageButtons buttons, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok ? answerOk : answerCancel;
}

int QtDialogs::ask(const QString& text, const QStringList& choices, int escapeChoice,
                   const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    if (buttons.isEmpty())
        return escapeChoice;
    box.setDefaultButton(static_cast<QPushButton*>(buttons.constFirst()));
    if (escapeChoice >= 0 && escapeChoice < buttons.size())
        box.setEscapeButton(buttons[escapeChoice]);
    box.exec();
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    return pressed < 0 ? escapeChoice : int(pressed);
}

namespace {

// Qt's own file dialog, whose texts the program loads in Japanese, with its type and date
// columns in Japanese too: a desktop's native dialog would speak the system's language.
void speakJapanese(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    // Every column as wide as what it says, so that no type or date is cut short; set once
    // the dialog shows, as showing restores the columns' widths it kept last time.
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (QTreeView* view : dialog.findChildren<QTreeView*>())
            view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    });
}

QString chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    // Without a folder to start at, the root offers every folder the user can reach.
    const QString start = startFolder.isEmpty() ? QDir::rootPath() : startFolder;
    QFileDialog dialog(nullptr, title, start);
    speakJapanese(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return QDir::toNativeSeparators(chosenFile(dialog));
}

QString QtDialogs::chooseOpenFile(const QString& title, const QString& filter)
{
    QFileDialog dialog(nullptr, title, QDir::homePath(), filter);
    speakJapanese(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

std::optional<QString> QtDialogs::askText(const QString& prompt, const QString& text,
                                          const QString& title)
{
    QInputDialog box;
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setLabelText(prompt);
    box.setTextValue(text);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace kumi
