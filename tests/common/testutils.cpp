// SPDX-License-Identifier: GPL-3.0-or-later
#include "testutils.h"

#include "app/form1.h"
#include "app/settingsfile.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "toolkit/label.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace kumi::test {

void writeDefaultSettings(const QString& folder)
{
    LayoutSettings settings;
    settings.values = defaultSettingValues;
    // The settings file, named settingsFileName inside `folder`, holds only the default values.
    writeSettingsFile(QDir(folder).filePath(QString::fromLatin1(settingsFileName)), settings);
}

std::unique_ptr<StartedProgram> startProgram(const QString& folder)
{
    // The program folder also serves as the current folder while starting.
    return startProgramFrom(folder, folder);
}

std::unique_ptr<StartedProgram> startProgramFrom(const QString& programFolder,
                                                 const QString& startFolder,
                                                 const std::function<bool(Program&)>& startStep)
{
    auto started = std::make_unique<StartedProgram>();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the unique_ptr is moved into the Program, because `dialogs`
    // is empty after the move.
    started->dialogs = dialogs.get();
    started->program = std::make_unique<Program>(std::move(dialogs));
    StartedProgram* raw = started.get();
    // The lambda captures the heap-allocated StartedProgram's address, which stays fixed; a quit
    // only marks it ended.
    started->program->setQuitHandler([raw] { raw->ended = true; });
    started->program->setProgramFolder(programFolder);
    const QString before = QDir::currentPath();
    // The start runs with startFolder as the current folder, and the previous folder is restored
    // afterwards whether the start succeeds or not.
    QDir::setCurrent(startFolder);
    // A given startStep replaces Program::start, and its result becomes `started`.
    started->started = startStep ? startStep(*started->program) : started->program->start();
    QDir::setCurrent(before);
    return started;
}

std::unique_ptr<StartedProgram> startProgramWithDefaults(const QString& folder)
{
    // The defaults are written before starting, so the program finds them in its folder.
    writeDefaultSettings(folder);
    return startProgram(folder);
}

InstallTree::InstallTree()
{
    // mkpath also makes missing parents and succeeds when the folder already exists.
    QDir().mkpath(bin);
    QDir().mkpath(QFileInfo(shipped).path());
    QDir().mkpath(startFolder);
    LayoutSettings settings;
    settings.values = {900, 80, 450, 50, -320};
    writeSettingsFile(shipped, settings);
    // The XDG configuration folder points at the tree's own while this object lives; the
    // destructor puts back oldConfigHome.
    qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
}

InstallTree::~InstallTree()
{
    qputenv("XDG_CONFIG_HOME", oldConfigHome);
}

namespace {

// A person reaches only a window that is on the screen: false (after a test failure
// message) when `top` is hidden or never shows; waits for it to be exposed otherwise.
bool onScreen(QWidget* top)
{
    // A window never shown has no windowHandle, so both are checked before waiting on it.
    if (!top->isVisible() || !top->windowHandle()) {
        QTest::qFail(qPrintable(top->objectName() + QStringLiteral(" is not shown")), __FILE__,
                     __LINE__);
        return false;
    }
    if (!QTest::qWaitForWindowExposed(top)) {
        QTest::qFail(qPrintable(top->objectName() + QStringLiteral(" is never exposed")), __FILE__,
                     __LINE__);
        return false;
    }
    return true;
}

} // namespace

void clickOn(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget* top = widget->window();
    if (!onScreen(top))
        return;
    QWindow* window = top->windowHandle();
    // A null `at` means the widget's centre, e.g. (49, 14) on a 100 x 30 button.
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    const QPoint inWindow = widget->mapTo(top, local);
    // The pointer moves there before clicking, so enter and hover events come first.
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, button, modifiers, inWindow);
}

void doubleClickOn(QWidget* widget, QPoint at)
{
    QWidget* top = widget->window();
    if (!onScreen(top))
        return;
    const QPoint inWindow = widget->mapTo(top, at.isNull() ? widget->rect().center() : at);
    QTest::mouseMove(top->windowHandle(), inWindow);
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, inWindow);
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!onScreen(widget->window()))
        return;
    // Focus goes to the widget, and the key goes to its window, which delivers it to the focused
    // widget.
    widget->setFocus();
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

// Types `text` into a box, the box holding the focus: plain letters as keys to the box's
// window, others as an input method commits them to the focused control.
void typeInto(QWidget* box, const QString& text)
{
    box->setFocus();
    QWindow* window = box->window()->windowHandle();
    for (const QChar c : text) {
        // Characters below 128 go as key clicks; any other, such as kana, goes as an input method
        // commit to the window's focus object.
        if (c.unicode() < 128) {
            QTest::keyClick(window, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(window->focusObject(), &commit);
        }
    }
}

namespace {

// Waits for a menu to be open, letting events run; no fixed wait.
bool opens(QMenu* menu)
{
    // The window handle is needed too, because the next mouse events are sent to it.
    return QTest::qWaitFor([menu] { return menu->isVisible() && menu->windowHandle(); });
}

} // namespace

bool chooseMenuItem(QWidget& window, const QString& name)
{
    QAction* item = nullptr;
    // When several actions share the name, the last non-separator action found is used.
    for (QAction* action : window.findChildren<QAction*>(name))
        if (!action->isSeparator())
            item = action;
    if (!item) {
        QTest::qFail(qPrintable(QStringLiteral("no menu item %1").arg(name)), __FILE__, __LINE__);
        return false;
    }
    if (!onScreen(&window))
        return false;
    // The menus on the way, from the bar down.
    QList<QMenu*> path;
    // Each menu parent is prepended, so path.first() is the menu on the bar and path.last()
    // directly holds the item.
    for (auto* menu = qobject_cast<QMenu*>(item->parent()); menu;
         menu = qobject_cast<QMenu*>(menu->parent()))
        path.prepend(menu);
    if (path.isEmpty()) {
        QTest::qFail("the item is in no menu", __FILE__, __LINE__);
        return false;
    }
    // The line of the menu bar that holds the menu.
    QMenuBar* bar = nullptr;
    // The last bar holding the top menu's action is used.
    for (QMenuBar* line : window.findChildren<QMenuBar*>())
        if (line->actions().contains(path.first()->menuAction()))
            bar = line;
    if (!bar) {
        QTest::qFail("the menu is on no bar", __FILE__, __LINE__);
        return false;
    }
    clickOn(bar, bar->actionGeometry(path.first()->menuAction()).center());
    if (!opens(path.first())) {
        QTest::qFail(qPrintable(path.first()->objectName() + QStringLiteral(" did not open")),
                     __FILE__, __LINE__);
        return false;
    }
    // Each submenu is opened by clicking its entry in the menu above it, top down; a failure stops
    // at that level.
    for (int i = 1; i < path.size(); ++i) {
        QMenu* holder = path[i - 1];
        const QPoint at = holder->actionGeometry(path[i]->menuAction()).center();
        QTest::mouseMove(holder->windowHandle(), at);
        QTest::mouseClick(holder->windowHandle(), Qt::LeftButton, {}, at);
        if (!opens(path[i])) {
            QTest::qFail(qPrintable(path[i]->objectName() + QStringLiteral(" did not open")),
                         __FILE__, __LINE__);
            return false;
        }
    }
    QMenu* last = path.last();
    const QPoint at = last->actionGeometry(item).center();
    QTest::mouseMove(last->windowHandle(), at);
    QTest::mouseClick(last->windowHandle(), Qt::LeftButton, {}, at);
    return true;
}

WhenShown::WhenShown(const QString& name, std::function<void(QWidget&)> step)
    : m_name(name), m_step(std::move(step))
{
    // Filtering on the application sees Show events of every window, including windows created
    // later.
    qApp->installEventFilter(this);
}

WhenShown::~WhenShown()
{
    qApp->removeEventFilter(this);
}

bool WhenShown::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Runs at most once, for the first window with that name to show; later shows pass by.
    if (!ran && widget && widget->isWindow() && event->type() == QEvent::Show &&
        widget->objectName() == m_name) {
        ran = true;
        QPointer<QWidget> target(widget);
        // Deferred to the event loop so the window finishes showing first; the widget as context
        // and the QPointer keep a destroyed window from being used.
        QTimer::singleShot(0, widget, [this, target] {
            if (target)
                m_step(*target);
        });
    }
    // Always false, so every event still reaches its target.
    return false;
}

QWidget& shownWindow(Program& program, const QString& name)
{
    // Any name but Form2 gives Form1.
    if (name == QLatin1String("Form2")) {
        program.form2().show();
        return program.form2();
    }
    program.form1().show();
    return program.form1();
}

bool chooseOperationItem(Program& program, const QString& name)
{
    Form1& form1 = program.form1();
    form1.show();
    return chooseMenuItem(form1, name);
}

void pressOperationButton(Program& program, const QString& name)
{
    Form1& form1 = program.form1();
    form1.show();
    QWidget* button = form1.button(name);
    if (!button) {
        QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(name)), __FILE__, __LINE__);
        return;
    }
    clickOn(button);
}

void trigger(Program& program, const QString& item)
{
    // QVERIFY2 leaves only trigger itself; the calling test goes on unless it checks for the
    // failure.
    QVERIFY2(chooseOperationItem(program, item), qPrintable(item));
}

void clickOnForm1(Form1& form, const QString& name)
{
    auto* button = form.findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    // Unlike clickOn, this neither moves the pointer nor waits for the window to be exposed.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&form, button->rect().center()));
}

int stackIndex(const QObject* object)
{
    // For widgets, raise and lower reorder this list, so the topmost sibling is last. A parent is
    // required.
    return object->parent()->children().indexOf(const_cast<QObject*>(object));
}

bool waitForComposer(Program& program)
{
    // A layout of hundreds of pictures under the sanitizers takes its time.
    constexpr int patienceMs = 300'000;
    // If the program is destroyed while waiting, the QPointer reads null and the wait ends
    // successfully.
    const QPointer<Program> alive(&program);
    // Polls while processing events, for up to 300 000 ms.
    if (QTest::qWaitFor([&] { return !alive || !alive->composer().isLaying(); }, patienceMs))
        return true;
    QTest::qFail("the layout or opening did not end", __FILE__, __LINE__);
    return false;
}

bool layFiles(Program& program, const QString& folder, const QStringList& fileNames, int workers)
{
    runLayoutStep(program, folder, fileNames, workers);
    // The call returns only once waitForComposer sees the laying end or gives up.
    return waitForComposer(program);
}

ProcessRun runProcess(const QString& program, const QString& folder, const QStringList& arguments,
                      const QProcessEnvironment& environment)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A process that does not finish within 300 000 ms, including one that never starts, gives a
    // default-constructed ProcessRun.
    if (!process.waitForFinished(300000))
        return {};
    // A crash gives -1 as the exit code; both outputs are decoded from the local 8-bit encoding.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace kumi::test
