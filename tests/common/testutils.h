// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/program.h"
#include "layout/slotpreparer.h"
#include "scripteddialogs.h"
#include "sheetpieces.h"
#include "testfiles.h"

#include <QColor>
#include <QObject>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace kumi::test {

// Writes the default settings file into `folder`.
void writeDefaultSettings(const QString& folder);

// A program answered by a script, started from `folder` (which must hold a settings
// file); the quit handler only records that the program ended.
struct StartedProgram
{
    std::unique_ptr<Program> program;
    ScriptedDialogs* dialogs = nullptr;
    bool ended = false;
    bool started = false;
};
std::unique_ptr<StartedProgram> startProgram(const QString& folder);
// The same for a program in `programFolder` started from `startFolder` by `startStep`
// (start-up alone when not given).
std::unique_ptr<StartedProgram>
startProgramFrom(const QString& programFolder, const QString& startFolder,
                 const std::function<bool(Program&)>& startStep = {});
// The same after writing the default settings file into `folder`.
std::unique_ptr<StartedProgram> startProgramWithDefaults(const QString& folder);

// The window `name` ("Form2": the sheet window; any other: the operation window), shown.
QWidget& shownWindow(Program& program, const QString& name);

// Chooses `name` of the operation window's menus as chooseMenuItem does, the window shown
// first as start-up shows it.
bool chooseOperationItem(Program& program, const QString& name);

// Puts caption kind `labelno` in force for the next pictures, the caption menu's mark left
// as it is.
inline void setCaptionKind(Program& program, int labelno)
{
    LayoutOptions options = program.composer().options();
    options.captionKind = labelno;
    program.composer().setOptions(options);
}

// Waits until the layout or sheet opening under way has ended and the windows have
// followed it (its messages answered). False, failing the test, when it runs on.
bool waitForComposer(Program& program);

// Lays `fileNames` of `folder` as the operation window's layout button does and waits for
// the whole layout to end. False, failing the test, when it runs on.
bool layFiles(Program& program, const QString& folder, const QStringList& fileNames,
              int workers = layoutWorkers());

// Presses the operation window's button `name` with a click of the mouse, the window shown
// first as start-up shows it.
void pressOperationButton(Program& program, const QString& name);

// Chooses the operation window's menu item `item` as chooseOperationItem does; the test
// fails when there is no such item to choose.
void trigger(Program& program, const QString& item);

// Clicks the button `name` of the operation window through the window, as the user does.
void clickOnForm1(Form1& form, const QString& name);

// The place of `object` among its parent's children: for controls, its place in the
// stacking order, the topmost last.
int stackIndex(const QObject* object);

// A program started with the default settings from a temporary folder of its own, with
// shortcuts to its state and main windows; test fixtures build on it.
struct ProgramFixture
{
    QTemporaryDir dir;
    std::unique_ptr<StartedProgram> started;

    ProgramFixture() : started(startProgramWithDefaults(dir.path())) {}
    Program& program() { return *started->program; }
    SharedState& state() { return program().state(); }
    Form1& form1() { return program().form1(); }
    Form2& form2() { return program().form2(); }
    ScriptedDialogs& dialogs() { return *started->dialogs; }
    // Chooses a menu item of the operation window as a person does.
    bool choose(const QString& name) { return chooseOperationItem(program(), name); }
};

// Runs `step` on window `name` once it shows (a dialog that waits in a loop of its own),
// from the loop that shows it.
class WhenShown : public QObject
{
public:
    WhenShown(const QString& name, std::function<void(QWidget&)> step);
    ~WhenShown() override;
    bool ran = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    std::function<void(QWidget&)> m_step;
};

// What a program run as a process did: its exit status (-1 when it crashed or did not end
// within five minutes) and what it wrote.
struct ProcessRun
{
    int status = -1;
    QString out;
    QString err;
};
// Runs `program` with `arguments` in `folder` with `environment`, to its end.
ProcessRun runProcess(const QString& program, const QString& folder, const QStringList& arguments,
                      const QProcessEnvironment& environment);

// An install tree as the package lays it out, in a temporary folder: the program in
// usr/bin, the shipped default (values 900, 80, 450, 50, -320) in usr/share/kumishashin, and
// a user whose own folder of this program is home/.config/kumishashin (XDG_CONFIG_HOME
// points there while the tree lives).
struct InstallTree
{
    QTemporaryDir root;
    QString bin = root.filePath(QStringLiteral("usr/bin"));
    QString shipped = root.filePath(QStringLiteral("usr/share/kumishashin/bsize01.INI"));
    QString configHome = root.filePath(QStringLiteral("home/.config"));
    QString userFolder = root.filePath(QStringLiteral("home/.config/kumishashin"));
    QString startFolder = root.filePath(QStringLiteral("home"));
    QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");

    InstallTree();
    ~InstallTree();
    // Starts the program in bin from the start folder, as a launcher starts it.
    std::unique_ptr<StartedProgram> start() { return startProgramFrom(bin, startFolder); }
};

// Chooses the menu item named `name` of `window`'s menu bar as a person does: a click on
// the menu's title in the bar, a click on each submenu on the way, a click on the item,
// each at its place in the window or in the menu that has opened. False (after a test
// failure message) when the item or a menu on the way is not there or does not open.
bool chooseMenuItem(QWidget& window, const QString& name);

// A click of `button` on `widget` at `at` (its centre when null) as the window system
// delivers it: to the top-level window at window coordinates, the pointer moved there first.
void clickOn(QWidget* widget, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
// A double click of the left button on `widget` at `at` (its centre when null), the same way.
void doubleClickOn(QWidget* widget, QPoint at = QPoint());
// A key pressed while `widget` holds the focus, delivered to its top-level window.
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Types `text` into a box, the box holding the focus: plain letters as keys to the box's
// window, others as an input method commits them to the focused control.
void typeInto(QWidget* box, const QString& text);

} // namespace kumi::test
