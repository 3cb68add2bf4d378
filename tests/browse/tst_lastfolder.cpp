// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "browse/filelist.h"
#include "browse/folderdialog.h"
#include "browse/folderlist.h"
#include "browse/folderpath.h"
#include "browse/lastfolder.h"
#include "testutils.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

} // namespace

class TestLastFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theFolderDialogOpensWhereTheUserWasLast();
    void aFolderOpenedInTheListIsRemembered();
    void theInstalledProgramOpensWhereTheUserWas_data();
    void theInstalledProgramOpensWhereTheUserWas();
    void theBuildFolderProgramOpensOnItsStartFolder();

private:
    // A fresh temporary home for each case. It is held by pointer so init can create it and
    // cleanup can delete it after the environment is restored.
    std::unique_ptr<QTemporaryDir> m_user;
    // The values HOME and XDG_CONFIG_HOME had before the case, put back in cleanup so later cases
    // and other tests see the original environment.
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
};

void TestLastFolder::init()
{
    // Every case is a new user: a home of its own, nothing remembered.
    m_user = std::make_unique<QTemporaryDir>();
    m_oldHome = qgetenv("HOME");
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    // With both variables inside the temporary folder, anything stored under the home or config
    // location lands there and is deleted with it.
    qputenv("HOME", m_user->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_user->filePath(QStringLiteral(".config")).toLocal8Bit());
}

void TestLastFolder::cleanup()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    // Reset only after the variables are restored, so the folder they pointed at is deleted last.
    m_user.reset();
}

void TestLastFolder::theFolderDialogOpensWhereTheUserWasLast()
{
    const QString trip = nativePath(m_user->filePath(QStringLiteral("旅行/海")));
    const QString saves = nativePath(m_user->filePath(QStringLiteral("保存")));
    QVERIFY(QDir().mkpath(trip));
    QVERIFY(QDir().mkpath(saves));
    {
        ProgramFixture first;
        Form1& form = first.form1();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The dialog answers are queued in order: trip for the first click, then an empty string
        // that the second click takes as a cancel.
        first.dialogs().folders = {trip, QString()};
        clickOnForm1(form, QStringLiteral("Command10"));
        // Nothing remembered yet: the dialog starts at the root, as it always did.
        QCOMPARE(first.dialogs().folderStarts, QStringList{QString()});
        QCOMPARE(form.dir1()->folder(), trip);
        // A cancel changes nothing that is remembered.
        clickOnForm1(form, QStringLiteral("Command10"));
        // The second opening starts at trip, the folder chosen by the first.
        QCOMPARE(first.dialogs().folderStarts.last(), trip);
        QCOMPARE(rememberedFolder(), trip);
    }
    // A later run of the program remembers it, for the save folder too.
    ProgramFixture second;
    second.dialogs().folders = {saves};
    // With browsemode set to 2, the folder picked by choosefolder ends up in savefolder, as the
    // checks below show.
    second.state().browsemode = 2;
    choosefolder(second.program());
    QCOMPARE(second.dialogs().folderStarts, QStringList{trip});
    QCOMPARE(second.state().savefolder, saves);
    QCOMPARE(rememberedFolder(), saves);

    // A remembered folder that is gone is not offered.
    QVERIFY(QDir(saves).removeRecursively());
    // Once the remembered folder is deleted, rememberedFolder gives an empty string.
    QCOMPARE(rememberedFolder(), QString());
}

void TestLastFolder::aFolderOpenedInTheListIsRemembered()
{
    const QString inner = nativePath(m_user->filePath(QStringLiteral("写真/内")));
    QVERIFY(QDir().mkpath(inner));
    ProgramFixture fixture;
    Form1& form = fixture.form1();
    // The dialog returns the parent of inner through an unresolved "..", yet the list's last entry
    // must be inner's own native path.
    fixture.dialogs().folders = {QDir(inner).filePath(QStringLiteral(".."))};
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickOnForm1(form, QStringLiteral("Command10"));
    FolderList* dir1 = form.dir1();
    QListWidgetItem* entry = dir1->item(dir1->count() - 1);
    QCOMPARE(FolderList::entryPath(entry), inner);
    // visualItemRect is in viewport coordinates. It is mapped to the form because the double click
    // is sent to the form's window.
    const QPoint at = dir1->viewport()->mapTo(&form, dir1->visualItemRect(entry).center());
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(dir1->folder(), inner);
    QCOMPARE(rememberedFolder(), inner);
}

void TestLastFolder::theInstalledProgramOpensWhereTheUserWas_data()
{
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<bool>("remembers");
    // An empty value means the home folder itself.
    QTest::addColumn<QString>("expected"); // relative to the user's home
    QTest::newRow("the first time, the Pictures folder") << true << false << "Pictures";
    QTest::newRow("the first time without Pictures, home") << false << false << "";
    QTest::newRow("later, the folder used last") << true << true << "旅行";
}

void TestLastFolder::theInstalledProgramOpensWhereTheUserWas()
{
    QFETCH(bool, hasPictures);
    QFETCH(bool, remembers);
    QFETCH(QString, expected);
    InstallTree tree;
    // The install tree's start folder doubles as home, so Pictures and the remembered folder are
    // made inside it.
    qputenv("HOME", tree.startFolder.toLocal8Bit());
    const QDir home(tree.startFolder);
    if (hasPictures)
        QVERIFY(home.mkdir(QStringLiteral("Pictures")));
    if (remembers) {
        QVERIFY(home.mkdir(QStringLiteral("旅行")));
        rememberFolder(home.filePath(QStringLiteral("旅行")));
    }
    auto started = tree.start();
    QVERIFY(started->started);
    const QString folder = nativePath(home.filePath(expected));
    QCOMPARE(started->program->form1().dir1()->folder(), folder);
    // Both lists must open on the same folder.
    QCOMPARE(started->program->form1().file1()->folder(), folder);
}

void TestLastFolder::theBuildFolderProgramOpensOnItsStartFolder()
{
    const QString other = nativePath(m_user->filePath(QStringLiteral("別")));
    QVERIFY(QDir().mkpath(other));
    rememberFolder(other);
    ProgramFixture fixture;
    // The fixture's program opens on the fixture's own folder even though another folder is
    // remembered. canonicalPath on both sides keeps the comparison true through symbolic links in
    // the temporary path.
    QCOMPARE(QDir(fixture.form1().dir1()->folder()).canonicalPath(),
             QDir(fixture.dir.path()).canonicalPath());
}

QTEST_MAIN(TestLastFolder)
#include "tst_lastfolder.moc"
