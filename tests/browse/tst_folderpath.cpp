// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folderpath.h"
#include "browse/volumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {
// Builds an expected path with the platform's separator, so rows written with forward slashes
// compare equal on every platform.
QString native(const char* path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}
} // namespace

class TestFolderPath : public QObject
{
    Q_OBJECT
private slots:
    void fnameHasNoTrailingSeparator_data();
    void fnameHasNoTrailingSeparator();
    void readableFolderIsCleanAndReal();
    void joinPutsOneSeparator_data();
    void joinPutsOneSeparator();
    void patternSplitsAtSemicolons();
    void patternFilesMatchWithoutCaseSortedByName();
    void subfoldersLeaveOutFilesAndHiddenFolders();
    void chainRunsFromTheRootDown();
    void volumeOfAPathIsTheDeepestMountHoldingIt_data();
    void volumeOfAPathIsTheDeepestMountHoldingIt();
    void readyVolumesStartAtTheRoot();
};

// Each row pairs a folder with the fname expected for it. Trailing separators are dropped, even
// two of them, but the bare root keeps its single separator. Forward slashes given directly come
// out native.
void TestFolderPath::fnameHasNoTrailingSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fname");
    QTest::newRow("deep folder") << native("/home/user/photos") << native("/home/user/photos");
    QTest::newRow("trailing separator")
        << native("/home/user/photos/") << native("/home/user/photos");
    QTest::newRow("two trailing separators") << native("/mnt/card//") << native("/mnt/card");
    QTest::newRow("volume root keeps its separator") << native("/") << native("/");
    QTest::newRow("forward separators become native") << QStringLiteral("/a/b") << native("/a/b");
}

void TestFolderPath::fnameHasNoTrailingSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, fname);
    QCOMPARE(fnameFromFolder(folder), fname);
}

// The folder, a subfolder and a file are made first, so that each kind of input has something real
// on disk to resolve against.
void TestFolderPath::readableFolderIsCleanAndReal()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString sub = QDir::toNativeSeparators(dir.filePath(QStringLiteral("sub")));
    // readableFolder gives back the native, cleaned path of an existing folder. A trailing
    // separator and a "sub/../sub" detour both collapse to the same string as the plain path.
    QCOMPARE(readableFolder(sub), sub);
    QCOMPARE(readableFolder(sub + QDir::separator()), sub);
    QCOMPARE(readableFolder(dir.filePath(QStringLiteral("sub/../sub"))), sub);
    QCOMPARE(readableFolder(native("/")), native("/"));
    // Empty input, a file and a path that does not exist each give nullopt, rather than some
    // fallback folder.
    QCOMPARE(readableFolder(QString()), std::nullopt);
    QCOMPARE(readableFolder(dir.filePath(QStringLiteral("a.jpg"))), std::nullopt);
    QCOMPARE(readableFolder(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

// Each row gives the joined path and the part shown after the folder. At the root, fname already
// ends in the separator, so only "a.jpg" is shown; under "/home/user" the shown part is "/a.jpg".
// In every row, fname plus that part equals the joined path.
void TestFolderPath::joinPutsOneSeparator_data()
{
    QTest::addColumn<QString>("fname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shownAfterFolder");
    QTest::newRow("deep folder") << native("/home/user") << "a.jpg" << native("/home/user/a.jpg")
                                 << native("/a.jpg");
    QTest::newRow("volume root") << native("/") << "a.jpg" << native("/a.jpg") << "a.jpg";
    QTest::newRow("mount point") << native("/mnt/card") << "DSC0001.JPG"
                                 << native("/mnt/card/DSC0001.JPG") << native("/DSC0001.JPG");
    QTest::newRow("Japanese names")
        << native("/写真/旅行") << "海.jpg" << native("/写真/旅行/海.jpg") << native("/海.jpg");
}

void TestFolderPath::joinPutsOneSeparator()
{
    QFETCH(QString, fname);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, shownAfterFolder);
    QCOMPARE(joinFolderAndName(fname, name), path);
    // The last-file labels read the folder and then this: one separator between them.
    QCOMPARE(nameAfterFolder(fname, name), shownAfterFolder);
    // Concatenating the folder and the shown part must rebuild exactly the joined path, so neither
    // side may add or drop a separator.
    QCOMPARE(fname + nameAfterFolder(fname, name), path);
}

// picturePattern splits, in order, into fourteen filters.
void TestFolderPath::patternSplitsAtSemicolons()
{
    QCOMPARE(patternFilters(picturePattern),
             QStringList({"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.bmp", "*.ico", "*.gif", "*.wmf",
                          "*.png", "*.tif", "*.tiff", "*.webp", "*.heic", "*.heif"}));
    // Spaces around a filter are trimmed. Empty pieces, between two semicolons or after the last
    // one, are dropped.
    QCOMPARE(patternFilters(QStringLiteral(" *.a ;;*.b;")), QStringList({"*.a", "*.b"}));
}

// The names mix extension cases and include near misses: a hidden file, an extension that is not
// last, a longer extension and a folder named like a picture.
void TestFolderPath::patternFilesMatchWithoutCaseSortedByName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* name :
         {"f.txt", "G.ICO", "d.wmf", "c.Gif", "e.png", "b.jpg", "a.JPG", "h.jpeg", "i.JPEG",
          "j.Jpe", "k.jfif", "l.JFIF", ".hidden.jpg", "photo.jpg.txt", "photo.jpegs"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    // Matching ignores the case of the extension, and sorting ignores case too, which puts G.ICO
    // between e.png and h.jpeg. Left out are ".hidden.jpg", "photo.jpg.txt", "photo.jpegs", f.txt
    // and the folder folder.jpg.
    QCOMPARE(patternFiles(dir.path(), picturePattern),
             QStringList({"a.JPG", "b.jpg", "c.Gif", "d.wmf", "e.png", "G.ICO", "h.jpeg", "i.JPEG",
                          "j.Jpe", "k.jfif", "l.JFIF"}));
    // An upper-case pattern still matches the lower-case e.png.
    QCOMPARE(patternFiles(dir.path(), QStringLiteral("*.PNG")), QStringList({"e.png"}));
    // A folder that does not exist gives an empty list, not a failure.
    QVERIFY(patternFiles(dir.filePath(QStringLiteral("missing")), picturePattern).isEmpty());
}

// subfolderNames sorts without regard to case ("A" before "b") and leaves out the hidden ".cache"
// and the file.
void TestFolderPath::subfoldersLeaveOutFilesAndHiddenFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    for (const char* name : {"b", "A", "c", ".cache"})
        QVERIFY(root.mkdir(QString::fromUtf8(name)));
    QFile file(root.filePath(QStringLiteral("file.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(subfolderNames(dir.path()), QStringList({"A", "b", "c"}));
}

// folderChain lists each folder from the root down to the path itself. The test expects one entry
// per separator plus one, and the root alone gives a one-entry chain.
void TestFolderPath::chainRunsFromTheRootDown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("x/y")));
    const QString deep = QDir::toNativeSeparators(dir.filePath(QStringLiteral("x/y")));
    const QStringList chain = folderChain(deep);
    QCOMPARE(chain.first(), QDir::toNativeSeparators(QDir::rootPath()));
    QCOMPARE(chain.last(), deep);
    QCOMPARE(chain.at(chain.size() - 2),
             QDir::toNativeSeparators(dir.filePath(QStringLiteral("x"))));
    QCOMPARE(chain.size(), deep.count(QDir::separator()) + 1);
    QCOMPARE(folderChain(native("/")), QStringList({native("/")}));
}

// The index refers to the three volumes built in the test. A path belongs to a mount only at a
// separator boundary, so "/mnt/cardreader" falls to the root. The deepest mount holding the path
// wins, and relative or empty paths give -1.
void TestFolderPath::volumeOfAPathIsTheDeepestMountHoldingIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::newRow("on the root volume") << native("/home/user") << 0;
    QTest::newRow("the root itself") << native("/") << 0;
    QTest::newRow("inside a mount") << native("/mnt/card/DCIM") << 1;
    QTest::newRow("the mount point") << native("/mnt/card") << 1;
    QTest::newRow("a name that only starts like the mount") << native("/mnt/cardreader") << 0;
    QTest::newRow("deeper mount wins") << native("/mnt/card/inner/x") << 2;
    QTest::newRow("relative path") << QStringLiteral("photos") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestFolderPath::volumeOfAPathIsTheDeepestMountHoldingIt()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    const QList<Volume> volumes{
        {native("/"), QString()}, {native("/mnt/card"), "CARD"}, {native("/mnt/card/inner"), {}}};
    QCOMPARE(volumeIndexFor(volumes, path), index);
}

// readyVolumes reads the real machine. The first entry is the system root, every root exists, and
// the temporary folder lies on one of them.
void TestFolderPath::readyVolumesStartAtTheRoot()
{
    const QList<Volume> volumes = readyVolumes();
    QVERIFY(!volumes.isEmpty());
    QCOMPARE(volumes.first().root, QDir::toNativeSeparators(QDir::rootPath()));
    for (const Volume& volume : volumes)
        QVERIFY2(QDir(volume.root).exists(), qPrintable(volume.root));
    QVERIFY(volumeIndexFor(volumes, QDir::tempPath()) >= 0);
}

QTEST_GUILESS_MAIN(TestFolderPath)
#include "tst_folderpath.moc"
