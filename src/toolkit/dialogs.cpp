#include "toolkit/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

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

QString QtDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    // Without a folder to start at, the root offers every folder the user can reach.
    const QString start = startFolder.isEmpty() ? QDir::rootPath() : startFolder;
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, title, start, QFileDialog::ShowDirsOnly);
    return QDir::toNativeSeparators(folder);
}

QString QtDialogs::chooseOpenFile(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QDir::homePath(), filter);
}

} // namespace kumi
