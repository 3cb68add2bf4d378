// SPDX-License-Identifier: GPL-3.0-or-later
#include "namedialog.h"

#include "export/form8.h"
#include "testutils.h"
#include "toolkit/label.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kumi::test {

NameDialogScript::NameDialogScript()
{
    // An application-wide filter sees the Show event of every Form8, wherever and however often
    // the program creates one.
    qApp->installEventFilter(this);
}

NameDialogScript::~NameDialogScript()
{
    qApp->removeEventFilter(this);
}

NameDialogScript::Step NameDialogScript::typeName(const QString& name, const QString& compression)
{
    return [name, compression](Form8& dialog) {
        // The name goes through typeInto, so it arrives as keys to the window and input-method
        // text.
        test::typeInto(dialog.text1(), name);
        // The compression box is set as it stands: its own typing is not under test here.
        if (!compression.isEmpty())
            dialog.combo1()->setEditText(compression);
        // OK is pressed with a mouse click through the window, not by calling its handler.
        test::clickOn(dialog.command1());
    };
}

NameDialogScript::Step NameDialogScript::pasteName(const QString& name)
{
    return [name](Form8& dialog) {
        QGuiApplication::clipboard()->setText(name);
        // QTest::mouseClick on the dialog's window needs a point in the dialog's coordinates, so
        // each control's centre is mapped up to the dialog.
        const auto centre = [&dialog](const QWidget* control) {
            return control->mapTo(&dialog, control->rect().center());
        };
        // The click on the name box first gives it the focus, so the following Ctrl+V pastes
        // there.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, centre(dialog.text1()));
        QTest::keyClick(dialog.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, centre(dialog.command1()));
    };
}

NameDialogScript::Step NameDialogScript::closeDialog()
{
    return [](Form8& dialog) { dialog.close(); };
}

bool NameDialogScript::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<Form8*>(watched);
    if (dialog && event->type() == QEvent::Show) {
        // The dialog is recorded as it opened, before its step changes it.
        opened.append({dialog->text1()->text(), dialog->combo1()->currentText(),
                       dialog->fileEntries(), dialog->label2()->caption()});
        // A dialog the script has no step for is closed, so a test never hangs.
        const Step step = steps.isEmpty() ? closeDialog() : steps.takeFirst();
        // QPointer becomes null if the dialog is deleted before the queued step runs, and the step
        // is then skipped.
        QPointer<Form8> target(dialog);
        // A zero timer runs the step from the event loop that runs once the dialog shows, inside
        // the dialog's modal wait; the dialog as context object drops the call if it is destroyed
        // first.
        QTimer::singleShot(0, dialog, [target, step] {
            if (target)
                step(*target);
        });
    }
    // Returning false lets the Show event still reach the dialog.
    return false;
}

} // namespace kumi::test
