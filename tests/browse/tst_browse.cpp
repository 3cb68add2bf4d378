// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "browse/drivelist.h"
#include "browse/filelist.h"
#include "browse/folderdialog.h"
#include "browse/folderlist.h"
#include "browse/folderpath.h"
#include "browse/volumes.h"
#include "testutils.h"
#include "toolkit/label.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

// Creates an empty file, or empties an existing one; a failed open records a failure and returns
// from this helper only.
void touchFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// One click on the file list: the row clicked and the modifier keys held.
struct Click
{
    int row;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

// Registers the click list with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Click>)

class TestBrowse : public QObject
{
    Q_OBJECT
private slots:
    // init gives each test a new home folder with default settings, a deep photo folder and a
    // started program; cleanup ends the program before removing the folder.
    void init();
    void cleanup();

    void dialogChoosesADeepFolder();
    void dialogChoosesTheVolumeRoot();
    void cancelledDialogLeavesTheListsAsTheyWere();
    void saveFolderComesFromTheDialog();
    void browsefolderTitles_data();
    void browsefolderTitles();
    void fileListShowsPicturesOnly();
    void selectionComesBackInListOrder_data();
    void selectionComesBackInListOrder();
    void openingASubfolderMakesItCurrent();
    void openingAnUpperFolderMakesItCurrent();
    void unreadableVolumeLeavesTheFolderList();
    void anotherVolumeOpensAtItsRoot();
    void fileListRefusesAFolderThatIsNone();
    void refreshKeepsTheSelection();
    void aVolumeMountedLaterIsListedWhenTheListOpens();

private:
    Form1& form1() { return m_started->program->form1(); }
    void chooseWithCommand10(const QString& folder);

    // Owns the temporary home folder, which is removed when the pointer is reset.
    std::unique_ptr<QTemporaryDir> m_home;
    // Native path of the deepest photo folder, in the form the program's lists report.
    QString m_photos;
    std::unique_ptr<StartedProgram> m_started;
};

void TestBrowse::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    writeDefaultSettings(m_home->path());
    // A three-level path with non-Latin names, kept in native form so that it compares equal to
    // what the lists give back.
    m_photos = nativePath(m_home->filePath(QStringLiteral("旅行/2004/海")));
    QVERIFY(QDir().mkpath(m_photos));
    // Six files in mixed case; only the four picture types (jpg, Gif, wmf) appear in the file
    // list, and the .txt and .pcx are left out.
    for (const char* name : {"f.txt", "d.wmf", "c.Gif", "e.pcx", "b.jpg", "a.JPG"})
        touchFile(QDir(m_photos).filePath(QString::fromUtf8(name)));
    // Gives the folder list one subfolder entry below the chosen folder.
    QVERIFY(QDir(m_photos).mkdir(QStringLiteral("inner")));
    m_started = startProgram(m_home->path());
    QVERIFY(m_started->started);
}

void TestBrowse::cleanup()
{
    // The program goes first, so it no longer uses the folder when the folder is removed.
    m_started.reset();
    m_home.reset();
}

void TestBrowse::chooseWithCommand10(const QString& folder)
{
    // Queues the folder as the scripted dialog's answer, then presses Command10 on the shown
    // operation window; an empty queue means the dialog is cancelled.
    m_started->dialogs->folders.append(folder);
    QPushButton* command10 = form1().button(QStringLiteral("Command10"));
    QVERIFY(command10);
    form1().show();
    clickOn(command10);
}

void TestBrowse::dialogChoosesADeepFolder()
{
    chooseWithCommand10(m_photos);
    const SharedState& state = m_started->program->state();
    QCOMPARE(m_started->dialogs->folderTitles,
             QStringList{QStringLiteral("表示したい画像の入ったホルダーを選択してください。")});
    // Browse mode 1 is the mode set when a folder to show is chosen.
    QCOMPARE(state.browsemode, 1);
    QCOMPARE(state.showfolder, m_photos);
    const QList<Volume>& volumes = form1().drive1()->volumes();
    // volumeIndexFor finds the volume that holds the photos, and the drive list must be set to
    // that volume's root.
    const int volume = volumeIndexFor(volumes, m_photos);
    QVERIFY(volume >= 0);
    QCOMPARE(form1().drive1()->drive(), volumes[volume].root);
    QCOMPARE(form1().dir1()->folder(), m_photos);
    QCOMPARE(form1().file1()->folder(), m_photos);
    QCOMPARE(state.fname, m_photos);
    QCOMPARE(form1().label(QStringLiteral("Label4"))->caption(), m_photos);
    // Four pictures: the other two files and the inner folder are not counted.
    QCOMPARE(form1().file1()->count(), 4);
    // The folder list: the folders from the root down to the chosen one, then its subfolder.
    FolderList* dir1 = form1().dir1();
    QCOMPARE(FolderList::entryPath(dir1->item(dir1->count() - 1)),
             joinFolderAndName(m_photos, QStringLiteral("inner")));
    QCOMPARE(FolderList::entryPath(dir1->currentItem()), m_photos);
    // The first entry is the file system root in native form.
    QCOMPARE(FolderList::entryPath(dir1->item(0)), QDir::toNativeSeparators(QDir::rootPath()));
}

void TestBrowse::dialogChoosesTheVolumeRoot()
{
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    chooseWithCommand10(m_photos);
    // The root is chosen after a deep folder, so the lists must climb all the way back from a deep
    // path.
    chooseWithCommand10(root);
    const SharedState& state = m_started->program->state();
    QCOMPARE(form1().drive1()->drive(), root);
    QCOMPARE(form1().dir1()->folder(), root);
    QCOMPARE(form1().file1()->folder(), root);
    QCOMPARE(state.fname, root);
    QCOMPARE(form1().label(QStringLiteral("Label4"))->caption(), root);
    // Paths made from fname at the root lead to the root's entries.
    QVERIFY(QFileInfo(joinFolderAndName(state.fname, QStringLiteral("tmp"))).isDir() ||
            QFileInfo(joinFolderAndName(state.fname, QStringLiteral("etc"))).isDir());
}

void TestBrowse::cancelledDialogLeavesTheListsAsTheyWere()
{
    chooseWithCommand10(m_photos);
    // Row 1 is b.jpg in the sorted list, and that selection must survive the cancel.
    form1().file1()->item(1)->setSelected(true);
    QPushButton* command10 = form1().button(QStringLiteral("Command10"));
    clickOn(command10); // no folder scripted: cancelled
    const SharedState& state = m_started->program->state();
    // The cancelled click still opened the dialog, so two titles are recorded.
    QCOMPARE(m_started->dialogs->folderTitles.size(), 2);
    // showfolder is cleared by the cancel even though the lists keep the old folder.
    QCOMPARE(state.showfolder, QString());
    QCOMPARE(form1().dir1()->folder(), m_photos);
    QCOMPARE(form1().file1()->folder(), m_photos);
    QCOMPARE(form1().file1()->selectedFileNames(), QStringList{QStringLiteral("b.jpg")});
    QCOMPARE(state.fname, m_photos);
    QCOMPARE(form1().label(QStringLiteral("Label4"))->caption(), m_photos);
}

void TestBrowse::saveFolderComesFromTheDialog()
{
    SharedState& state = m_started->program->state();
    const QString folderBefore = form1().dir1()->folder();
    // Browse mode 2 asks for a save folder, with its own title, and leaves the lists alone.
    state.browsemode = 2;
    m_started->dialogs->folders.append(m_photos);
    choosefolder(*m_started->program);
    QCOMPARE(state.savefolder, m_photos);
    QCOMPARE(m_started->dialogs->folderTitles.last(),
             QStringLiteral("保存したいホルダーを選択してください。"));
    // Choosing a save folder leaves the lists alone.
    QCOMPARE(form1().dir1()->folder(), folderBefore);
    // With no scripted answer the dialog is cancelled, and savefolder becomes empty.
    choosefolder(*m_started->program);
    QCOMPARE(state.savefolder, QString());

    // In mode 0, choosefolder opens no dialog and takes no queued folder: the titles stay at two
    // and the queued folder remains.
    state.browsemode = 0;
    m_started->dialogs->folders.append(m_photos);
    choosefolder(*m_started->program);
    QCOMPARE(m_started->dialogs->folderTitles.size(), 2);
    QCOMPARE(m_started->dialogs->folders.size(), 1);
}

void TestBrowse::browsefolderTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // A null title and an empty one both fall back to the same default text.
    QTest::newRow("no title") << QString() << QStringLiteral("フォルダを指定します。");
    QTest::newRow("empty title") << QStringLiteral("") << QStringLiteral("フォルダを指定します。");
    QTest::newRow("own title") << QStringLiteral("保存先") << QStringLiteral("保存先");
}

void TestBrowse::browsefolderTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    m_started->dialogs->folders.append(m_photos);
    // The first call takes the queued folder; the second finds the queue empty and returns an
    // empty string.
    QCOMPARE(browsefolder(*m_started->program, title), m_photos);
    QCOMPARE(m_started->dialogs->folderTitles, QStringList{shown});
    QCOMPARE(browsefolder(*m_started->program, title), QString());
}

void TestBrowse::fileListShowsPicturesOnly()
{
    FileList* file1 = form1().file1();
    QVERIFY(file1->setFolder(m_photos));
    QStringList shown;
    for (int row = 0; row < file1->count(); ++row)
        shown.append(file1->item(row)->text());
    // Sorted by name rather than in the order the files were made (f, d, c, e, b, a).
    QCOMPARE(shown, QStringList({"a.JPG", "b.jpg", "c.Gif", "d.wmf"}));
    QCOMPARE(file1->objectName(), QStringLiteral("File1"));
    // Extended selection is what lets the Shift and Ctrl clicks in the next test select ranges and
    // toggle rows.
    QCOMPARE(file1->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestBrowse::selectionComesBackInListOrder_data()
{
    QTest::addColumn<QList<Click>>("clicks");
    QTest::addColumn<QStringList>("selected");
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    // Rows follow the sorted list: 0 a.JPG, 1 b.jpg, 2 c.Gif, 3 d.wmf. The result is always in
    // list order, so Ctrl-clicks on 3, 0 and 2 give a, c, d.
    QTest::newRow("one click") << QList<Click>{{2, none}} << QStringList{"c.Gif"};
    QTest::newRow("a click replaces the selection")
        << QList<Click>{{3, none}, {1, none}} << QStringList{"b.jpg"};
    QTest::newRow("ctrl-clicks from the bottom up")
        << QList<Click>{{3, none}, {0, ctrl}, {2, ctrl}} << QStringList{"a.JPG", "c.Gif", "d.wmf"};
    QTest::newRow("shift-click upwards")
        << QList<Click>{{3, none}, {1, shift}} << QStringList{"b.jpg", "c.Gif", "d.wmf"};
    // Row 0 then Shift on row 3 selects all four, and Ctrl on row 1 then drops b.jpg.
    QTest::newRow("range, then ctrl-click toggles one off")
        << QList<Click>{{0, none}, {3, shift}, {1, ctrl}} << QStringList{"a.JPG", "c.Gif", "d.wmf"};
}

void TestBrowse::selectionComesBackInListOrder()
{
    QFETCH(QList<Click>, clicks);
    QFETCH(QStringList, selected);
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    FileList* file1 = form1().file1();
    QVERIFY(file1->setFolder(m_photos));
    for (const Click& click : clicks) {
        // The item's centre in viewport coordinates; the click goes to the viewport, which takes
        // the view's mouse input.
        const QRect rect = file1->visualItemRect(file1->item(click.row));
        clickOn(file1->viewport(), rect.center(), Qt::LeftButton, click.modifiers);
    }
    QCOMPARE(file1->selectedFileNames(), selected);
}

void TestBrowse::openingASubfolderMakesItCurrent()
{
    chooseWithCommand10(m_photos);
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    FolderList* dir1 = form1().dir1();
    const QString inner = joinFolderAndName(m_photos, QStringLiteral("inner"));
    // A picture is put in inner before it is opened, so the new file list must show exactly one
    // entry.
    touchFile(QDir(inner).filePath(QStringLiteral("x.bmp")));
    // The last entry is the subfolder, below the chain of folders from the root down.
    QListWidgetItem* entry = dir1->item(dir1->count() - 1);
    QCOMPARE(FolderList::entryPath(entry), inner);
    const QPoint centre = dir1->visualItemRect(entry).center();
    clickOn(dir1->viewport(), centre);
    QCOMPARE(dir1->folder(), m_photos); // a single click only marks the entry
    doubleClickOn(dir1->viewport(), centre);
    QCOMPARE(dir1->folder(), inner);
    QCOMPARE(form1().file1()->folder(), inner);
    QCOMPARE(form1().file1()->count(), 1);
    QCOMPARE(m_started->program->state().fname, inner);
    QCOMPARE(form1().label(QStringLiteral("Label4"))->caption(), inner);
}

void TestBrowse::openingAnUpperFolderMakesItCurrent()
{
    chooseWithCommand10(m_photos);
    FolderList* dir1 = form1().dir1();
    // The entry above the current folder is its parent; Enter opens the marked entry.
    const int parentRow = dir1->row(dir1->currentItem()) - 1;
    // The ".." is expected to be resolved by nativePath into the parent folder's own path,
    // matching the entry's path.
    const QString parent = nativePath(QDir(m_photos).filePath(QStringLiteral("..")));
    QCOMPARE(FolderList::entryPath(dir1->item(parentRow)), parent);
    dir1->setCurrentRow(parentRow);
    pressKey(dir1, Qt::Key_Return);
    QCOMPARE(dir1->folder(), parent);
    // The parent holds only the deeper folder and no files, so the file list is empty.
    QCOMPARE(form1().file1()->count(), 0);
    QCOMPARE(m_started->program->state().fname, parent);
}

void TestBrowse::unreadableVolumeLeavesTheFolderList()
{
    chooseWithCommand10(m_photos);
    DriveList* drive1 = form1().drive1();
    // A path that does not exist, added as a volume labelled CARD.
    const QString missing = nativePath(m_home->filePath(QStringLiteral("no-medium")));
    QList<Volume> volumes = drive1->volumes();
    volumes.append(Volume{missing, QStringLiteral("CARD")});
    drive1->setVolumes(volumes);
    const QString label4 = form1().label(QStringLiteral("Label4"))->caption();
    // Choosing it changes the drive list's drive, but the folder list, the file list, fname and
    // Label4 keep their values, and no box is shown.
    drive1->setCurrentIndex(volumes.size() - 1);
    QCOMPARE(drive1->drive(), missing);
    QCOMPARE(form1().dir1()->folder(), m_photos);
    QCOMPARE(form1().file1()->folder(), m_photos);
    QCOMPARE(m_started->program->state().fname, m_photos);
    QCOMPARE(form1().label(QStringLiteral("Label4"))->caption(), label4);
    QVERIFY(m_started->dialogs->boxes.isEmpty());
}

void TestBrowse::anotherVolumeOpensAtItsRoot()
{
    DriveList* drive1 = form1().drive1();
    const QString card = nativePath(m_home->filePath(QStringLiteral("旅行")));
    // Two volumes: the root, and a plain folder used as if it were a volume's root.
    drive1->setVolumes({Volume{QDir::toNativeSeparators(QDir::rootPath()), {}}, Volume{card, {}}});
    // setDrive returns true and opens both lists at that volume's root.
    QVERIFY(drive1->setDrive(card));
    QCOMPARE(drive1->drive(), card);
    QCOMPARE(form1().dir1()->folder(), card);
    QCOMPARE(form1().file1()->folder(), card);
    QCOMPARE(m_started->program->state().fname, card);
}

void TestBrowse::fileListRefusesAFolderThatIsNone()
{
    FileList* file1 = form1().file1();
    QVERIFY(file1->setFolder(m_photos));
    // An empty path, a file and a missing folder are each refused with false, and the list keeps
    // its folder and its four entries.
    QVERIFY(!file1->setFolder(QString()));
    QVERIFY(!file1->setFolder(QDir(m_photos).filePath(QStringLiteral("a.JPG"))));
    QVERIFY(!file1->setFolder(QDir(m_photos).filePath(QStringLiteral("missing"))));
    QCOMPARE(file1->folder(), m_photos);
    QCOMPARE(file1->count(), 4);
}

void TestBrowse::refreshKeepsTheSelection()
{
    FileList* file1 = form1().file1();
    QVERIFY(file1->setFolder(m_photos));
    // Selects d.wmf at row 3; the new 0.bmp sorts first and moves it to row 4, so the selection
    // must follow the name, not the row.
    file1->item(3)->setSelected(true);
    touchFile(QDir(m_photos).filePath(QStringLiteral("0.bmp")));
    file1->refresh();
    QCOMPARE(file1->count(), 5);
    QCOMPARE(file1->item(0)->text(), QStringLiteral("0.bmp"));
    QCOMPARE(file1->selectedFileNames(), QStringList{QStringLiteral("d.wmf")});
}

void TestBrowse::aVolumeMountedLaterIsListedWhenTheListOpens()
{
    DriveList* drive1 = form1().drive1();
    const Volume root{QDir::toNativeSeparators(QDir::rootPath()), {}};
    const Volume card{nativePath(m_home->filePath(QStringLiteral("旅行"))), QStringLiteral("CARD")};
    QList<Volume> mounted{root};
    // The lambda captures mounted by reference, so later edits change what the source returns.
    drive1->setVolumeSource([&mounted] { return mounted; });
    // Setting the source reads it at once.
    QCOMPARE(drive1->volumes(), mounted);
    form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1()));

    // A memory card put in after start: opening the list, as a person clicks it, shows it.
    mounted.append(card);
    // The popup opens only after the click has been handled, so QTRY waits for it.
    clickOn(drive1);
    QTRY_VERIFY(drive1->view()->isVisible());
    QCOMPARE(drive1->volumes(), mounted);
    QCOMPARE(drive1->count(), 2);
    // The entry shows the root followed by the label in brackets.
    QCOMPARE(drive1->itemText(1), card.root + QStringLiteral(" [CARD]"));
    // The drive in use stays chosen.
    QCOMPARE(drive1->drive(), root.root);
    // The popup is closed so that the next click opens it afresh and reads the source again.
    drive1->hidePopup();

    // Taken out again: gone at the next opening.
    mounted.removeLast();
    clickOn(drive1);
    QTRY_VERIFY(drive1->view()->isVisible());
    // The removed card is no longer listed, leaving only the root.
    QCOMPARE(drive1->count(), 1);
    drive1->hidePopup();
}

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
