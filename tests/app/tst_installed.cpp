// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/form7.h"
#include "app/installtree.h"
#include "app/settingsfile.h"
#include "testutils.h"
#include "toolkit/appidentity.h"
#include "toolkit/formwindow.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

const QString failureMessage =
    QStringLiteral("初期設定データファイル bsize01.INI  が無いか。壊れています。起動できません。");
const QString iniName = QStringLiteral("bsize01.INI");
// The windows the program makes; the capture window of old is gone, its number a gap.
const QList<int> windowNumbers = {1, 2, 3, 4, 6, 7, 8};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeValues(const QString& path, std::array<std::int16_t, 5> values)
{
    LayoutSettings settings;
    settings.values = values;
    return writeSettingsFile(path, settings);
}

// Opens the detail settings dialog from its menu item unless it is open already.
void openDetailSettings(Program& program)
{
    const FormWindow* dialog = program.loadedForm(7);
    if (!dialog || !dialog->isVisible())
        QVERIFY(chooseOperationItem(program, QStringLiteral("deteil1")));
}

void saveSettings(Program& program)
{
    openDetailSettings(program);
    auto* save = program.form7().client()->findChild<QPushButton*>(QStringLiteral("Command3"));
    QVERIFY(save);
    clickOn(save);
}

} // namespace

class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    // Any warning fails, but the offscreen screen's notes on what it cannot do for a menu
    // (raise it, grab the keyboard).
    void init()
    {
        QTest::failOnWarning(
            QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
    }
    void theFirstStartSeedsTheUserFolderAndReadsIt();
    void laterStartsReadAndWriteTheUserFolderOnly();
    void theFailureMessageNamesTheFolderItLookedIn();
    void theBuildFolderProgramKeepsItsOwnFolder();
    void theConverterLibraryIsFoundBesideOrInThePrivateFolder();
    void everyWindowShowsTheProgramIcon();
    void everyWindowIsAnnouncedByItsCaption();
};

void TestInstalled::theFirstStartSeedsTheUserFolderAndReadsIt()
{
    InstallTree tree;
    QVERIFY(runsInstalled(tree.bin));
    QCOMPARE(userConfigFolder(), tree.userFolder);
    auto started = tree.start();
    QVERIFY(started->started);
    QVERIFY(started->program->installed());
    QVERIFY(started->dialogs->boxes.isEmpty());
    const QString seeded = QDir(tree.userFolder).filePath(iniName);
    QCOMPARE(readAll(seeded), readAll(tree.shipped));
    QCOMPARE(started->program->state().topmargin, std::int16_t(900));
    QCOMPARE(started->program->state().capy, std::int16_t(-320));
    // Neither the program's folder nor the folder it was started in gets a settings file.
    QVERIFY(!QFileInfo::exists(QDir(tree.bin).filePath(iniName)));
    QVERIFY(!QFileInfo::exists(QDir(tree.startFolder).filePath(iniName)));
}

void TestInstalled::laterStartsReadAndWriteTheUserFolderOnly()
{
    InstallTree tree;
    const QByteArray shipped = readAll(tree.shipped);
    QDir().mkpath(tree.userFolder);
    const QString own = QDir(tree.userFolder).filePath(iniName);
    QVERIFY(writeValues(own, {1500, 200, 300, 10, -100}));

    auto started = tree.start();
    QVERIFY(started->started);
    Program& program = *started->program;
    QCOMPARE(program.state().topmargin, std::int16_t(1500));
    QCOMPARE(program.settingsFolder(), tree.userFolder);

    // The user's change is written to the user's file, whatever folder is current.
    openDetailSettings(program);
    program.form7().combo(2)->setEditText(QStringLiteral("500"));
    auto* apply = program.form7().client()->findChild<QPushButton*>(QStringLiteral("Command1"));
    clickOn(apply);
    saveSettings(program);
    QVERIFY(started->dialogs->boxes.isEmpty());
    const auto written = readSettingsFile(own);
    QVERIFY(written);
    QCOMPARE(written->values, (std::array<std::int16_t, 5>{1500, 500, 300, 10, -100}));
    QCOMPARE(readAll(tree.shipped), shipped);
    QVERIFY(!QFileInfo::exists(QDir(tree.bin).filePath(iniName)));

    // The next start reads what was written, not the shipped default.
    auto again = tree.start();
    QVERIFY(again->started);
    QCOMPARE(again->program->state().xgap, std::int16_t(500));
}

void TestInstalled::theFailureMessageNamesTheFolderItLookedIn()
{
    InstallTree tree;
    QDir().mkpath(tree.userFolder);
    QFile broken(QDir(tree.userFolder).filePath(iniName));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("720,120\r\n");
    broken.close();

    auto started = tree.start();
    QVERIFY(!started->started);
    QCOMPARE(started->dialogs->boxes.size(), 1);
    QCOMPARE(started->dialogs->boxes[0].text,
             failureMessage + u'\n' + QDir::toNativeSeparators(tree.userFolder));
    // A broken file of the user's is the user's: it is not replaced by the default.
    QCOMPARE(readAll(broken.fileName()), QByteArray("720,120\r\n"));
}

void TestInstalled::theBuildFolderProgramKeepsItsOwnFolder()
{
    // A build folder beside a share folder still runs as a build: its settings file lies
    // beside the program, so it reads from the start folder and writes to its own.
    InstallTree tree;
    QVERIFY(writeValues(QDir(tree.bin).filePath(iniName), {720, 120, 350, 0, -280}));
    QVERIFY(writeValues(QDir(tree.startFolder).filePath(iniName), {1000, 120, 350, 0, -280}));
    QVERIFY(!runsInstalled(tree.bin));
    auto started = tree.start();
    QVERIFY(started->started);
    Program& program = *started->program;
    QVERIFY(!program.installed());
    QCOMPARE(program.state().topmargin, std::int16_t(1000));
    const QString before = QDir::currentPath();
    QDir::setCurrent(tree.bin);
    QCOMPARE(QDir(program.settingsFolder()).canonicalPath(), QDir(tree.bin).canonicalPath());
    saveSettings(program);
    QDir::setCurrent(before);
    QCOMPARE(readSettingsFile(QDir(tree.bin).filePath(iniName))->values[0], std::int16_t(1000));
    QVERIFY(!QFileInfo::exists(tree.userFolder));
}

void TestInstalled::theConverterLibraryIsFoundBesideOrInThePrivateFolder()
{
    InstallTree tree;
    QCOMPARE(privateLibraryFolder(tree.bin), tree.bin);
    const QString privateFolder = tree.root.filePath(QStringLiteral("usr/" KUMI_PRIVATE_LIBDIR));
    QVERIFY(QDir().mkpath(privateFolder));
    QCOMPARE(privateLibraryFolder(tree.bin), privateFolder);
    QCOMPARE(shippedDataFolder(tree.bin),
             tree.root.filePath(QStringLiteral("usr/share/kumishashin")));
}

void TestInstalled::everyWindowShowsTheProgramIcon()
{
    ProgramFixture fixture;
    Program& program = fixture.program();
    const QImage expected = programIcon().pixmap(48, 48).toImage();
    QVERIFY(!expected.isNull());
    program.form4();
    program.form6();
    program.form8();
    for (int n : windowNumbers) {
        FormWindow* form = program.loadedForm(n);
        QVERIFY(form);
        QCOMPARE(form->windowIcon().pixmap(48, 48).toImage(), expected);
    }
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("jp.kumishashin.Kumishashin"));
}

void TestInstalled::everyWindowIsAnnouncedByItsCaption()
{
    ProgramFixture fixture;
    Program& program = fixture.program();
    program.form4();
    program.form6();
    program.form8();
    // The operation, sheet and viewer windows are frames; the others dialogs.
    const QList<QAccessible::Role> roles = {
        QAccessible::Window, QAccessible::Window, QAccessible::Window, QAccessible::Dialog,
        QAccessible::Dialog, QAccessible::Dialog, QAccessible::Dialog, QAccessible::Dialog};
    for (int n : windowNumbers) {
        FormWindow* form = program.loadedForm(n);
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(form);
        QVERIFY(announced);
        QCOMPARE(announced->role(), roles[n - 1]);
        QCOMPARE(announced->text(QAccessible::Name), form->windowTitle());
    }
    QVERIFY(!program.form1().windowTitle().isEmpty());
}

QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
