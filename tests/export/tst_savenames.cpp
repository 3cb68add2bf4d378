// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/savenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

class TestSaveNames : public QObject
{
    Q_OBJECT
private slots:
    void listClickTakesTheNameUpToItsFirstDot_data();
    void listClickTakesTheNameUpToItsFirstDot();
    void namesThatCannotBeMeantAreRefused_data();
    void namesThatCannotBeMeantAreRefused();
    void namesMustFitTheVolume_data();
    void namesMustFitTheVolume();
    void overwriteMatchesAreExactPerEntry_data();
    void overwriteMatchesAreExactPerEntry();
    void filesThereWithoutAnEntryAreFound_data();
    void filesThereWithoutAnEntryAreFound();
    void pathsOfASave();
    void compressionTextAndQuality_data();
    void compressionTextAndQuality();
    void jpegSideLimit();
};

void TestSaveNames::listClickTakesTheNameUpToItsFirstDot_data()
{
    // The name is everything before the first dot: "photo.2004.jpg" gives "photo", a name without
    // a dot is kept whole, and a leading dot gives an empty name.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");
    QTest::newRow("two dots") << "photo.2004.jpg"
                              << "photo";
    QTest::newRow("one dot") << "gazou7.bmp"
                             << "gazou7";
    QTest::newRow("no dot") << "README"
                            << "README";
    QTest::newRow("leading dot") << ".hidden.bmp"
                                 << "";
}

void TestSaveNames::listClickTakesTheNameUpToItsFirstDot()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    QCOMPARE(nameBeforeFirstDot(fileName), name);
}

void TestSaveNames::namesThatCannotBeMeantAreRefused_data()
{
    // Refused: any path separator, "." and "..", NUL, tab, line feed, DEL (0x7F), the C1 control
    // 0x85 and a lone surrogate; accepted: inner dots, spaces, full-width digits and Japanese
    // letters.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "gazou7" << true;
    QTest::newRow("dot inside is kept") << "a.b" << true;
    // "..." is accepted although it is all dots; only "." and ".." are refused.
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("separator") << "sub/gazou7" << false;
    QTest::newRow("up and out") << "../gazou7" << false;
    QTest::newRow("absolute") << "/tmp/gazou7" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("NUL inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "gazou7\n" << false;
    QTest::newRow("delete") << "a\x7f" << false;
    QTest::newRow("C1 control") << QString(QStringLiteral("a") + QChar(0x85)) << false;
    QTest::newRow("lone surrogate") << QString(QStringLiteral("a") + QChar(0xD800)) << false;
    QTest::newRow("Japanese") << "組写真２００４" << true;
    QTest::newRow("spaces inside") << "my photos" << true;
}

void TestSaveNames::namesThatCannotBeMeantAreRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, plain);
    QCOMPARE(isPlainSaveName(typed), plain);
}

void TestSaveNames::namesMustFitTheVolume_data()
{
    // The temporary file of a save is its name, a dot and six letters: 7 more.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("fits");
    const QStringList both{".bmp", ".jpg"};
    // 244 letters + 4 for the extension + 7 for the temporary name = 255, the limit; 245 letters
    // make 256.
    QTest::newRow("244 letters fill 255 bytes") << QString(244, u'a') << qint64(255) << true;
    QTest::newRow("245 letters are one too many") << QString(245, u'a') << qint64(255) << false;
    // Three bytes per kanji: 80 make 240 + 11 = 251 and fit; 82 make 246 + 11 = 257 and do not.
    QTest::newRow("80 kanji, 240 bytes") << QString(80, QChar(0x5199)) << qint64(255) << true;
    QTest::newRow("82 kanji, 246 bytes") << QString(82, QChar(0x5199)) << qint64(255) << false;
    // FAT reports a limit in bytes of several per character; its names stop at 255 units.
    QTest::newRow("FAT: 244 letters") << QString(244, u'a') << qint64(1530) << true;
    QTest::newRow("FAT: 245 letters") << QString(245, u'a') << qint64(1530) << false;
    QTest::newRow("FAT: 200 kanji, 600 bytes")
        << QString(200, QChar(0x5199)) << qint64(1530) << true;
    // "gazou7" needs 6 + 4 + 7 = 17, one more than 16.
    QTest::newRow("a small limit") << "gazou7" << qint64(16) << false;
}

void TestSaveNames::namesMustFitTheVolume()
{
    QFETCH(QString, typed);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, fits);
    // Both extensions are four characters, so the tests show no difference between them.
    QCOMPARE(fitsNameLimit(typed, {QStringLiteral(".bmp"), QStringLiteral(".jpg")}, maxBytes),
             fits);
}

void TestSaveNames::overwriteMatchesAreExactPerEntry_data()
{
    // Matches are whole, case-sensitive names equal to "gazou7" followed by one of the given
    // extensions.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("matches");
    const QStringList bmp{".bmp"};
    const QStringList both{".bmp", ".jpg"};
    QTest::newRow("same name") << QStringList{"a.jpg", "gazou7.bmp"} << bmp
                               << QStringList{"gazou7.bmp"};
    // Upper-case names do not match, so the comparison is case-sensitive.
    QTest::newRow("other case") << QStringList{"GAZOU7.BMP", "gazou7.BMP"} << bmp << QStringList{};
    QTest::newRow("bmp and jpg, each once") << QStringList{"gazou7.bmp", "gazou7.gif", "gazou7.jpg"}
                                            << both << QStringList{"gazou7.bmp", "gazou7.jpg"};
    QTest::newRow("jpg does not count for the BMP save")
        << QStringList{"gazou7.jpg"} << bmp << QStringList{};
    // Names that merely contain "gazou7.bmp" do not count.
    QTest::newRow("longer name") << QStringList{"gazou77.bmp", "xgazou7.bmp"} << both
                                 << QStringList{};
}

void TestSaveNames::overwriteMatchesAreExactPerEntry()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, matches);
    QCOMPARE(matchingEntries(entries, QStringLiteral("gazou7"), extensions), matches);
}

void TestSaveNames::filesThereWithoutAnEntryAreFound_data()
{
    QTest::addColumn<QString>("typed");
    // `found` lists names that exist on disk as typed plus an extension but are absent from
    // `entries`.
    QTest::addColumn<QStringList>("entries"); // what the dialog's list shows
    QTest::addColumn<QStringList>("found");
    // Names the list shows are left to the list and not reported here.
    QTest::newRow("listed names are asked about by their entries")
        << "gazou7" << QStringList{"gazou7.bmp", "gazou7.jpg"} << QStringList{};
    QTest::newRow("a file the list does not show")
        << "gazou7" << QStringList{"gazou7.jpg"} << QStringList{"gazou7.bmp"};
    QTest::newRow("a hidden name") << ".hidden" << QStringList{} << QStringList{".hidden.bmp"};
    // A symbolic link counts even when it points nowhere, while a folder at the name does not.
    QTest::newRow("a link to nothing")
        << "dangling" << QStringList{} << QStringList{"dangling.jpg"};
    QTest::newRow("a folder cannot be replaced") << "folder" << QStringList{} << QStringList{};
    QTest::newRow("nothing there") << "new" << QStringList{} << QStringList{};
}

void TestSaveNames::filesThereWithoutAnEntryAreFound()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    // Opening each QFile for writing creates an empty file, closed when `file` goes out of scope.
    for (const char* name : {"gazou7.bmp", "gazou7.jpg", ".hidden.bmp"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // "nowhere" is never created, so dangling.jpg is a link to nothing.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                        dir.filePath(QStringLiteral("dangling.jpg"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    QCOMPARE(unlistedExistingNames(entries, dir.path(), typed,
                                   {QStringLiteral(".bmp"), QStringLiteral(".jpg")}),
             found);
}

void TestSaveNames::pathsOfASave()
{
    const QString sep = QDir::separator();
    // A drive root keeps no trailing backslash, so joining it later gives "D:" plus one separator.
    QCOMPARE(keptSaveFolder(QStringLiteral("D:\\")), QStringLiteral("D:"));
    QCOMPARE(keptSaveFolder(QStringLiteral("/home/me")), QStringLiteral("/home/me"));
    QCOMPARE(savePath(QStringLiteral("D:"), QStringLiteral("gazou7.bmp")),
             QStringLiteral("D:") + sep + QStringLiteral("gazou7.bmp"));
    // Joining onto "/" gives "/gazou7.bmp", with no doubled separator.
    QCOMPARE(savePath(QStringLiteral("/"), QStringLiteral("gazou7.bmp")),
             QStringLiteral("/gazou7.bmp"));
    QCOMPARE(savePath(QStringLiteral("/home/me"), QStringLiteral("a.b.bmp")),
             QStringLiteral("/home/me") + sep + QStringLiteral("a.b.bmp"));
    // Only the final extension changes from .bmp to .jpg.
    QCOMPARE(jpegPathFor(QStringLiteral("/home/me/gazou5.bmp")),
             QStringLiteral("/home/me/gazou5.jpg"));
}

void TestSaveNames::compressionTextAndQuality_data()
{
    QTest::addColumn<QString>("text");
    // Percent is what compressionPercent reads; quality is what qualityByte makes of that, -1
    // meaning no byte.
    QTest::addColumn<int>("percent"); // -1: no percentage
    QTest::addColumn<int>("quality"); // -1: cannot be passed as one byte
    QTest::newRow("the default") << "80" << 80 << 80;
    // Values from 101 to 255 are still whole percentages that fit one byte; 256 is a percentage
    // but not a byte.
    QTest::newRow("above 100 still one byte") << "101" << 101 << 101;
    QTest::newRow("255") << "255" << 255 << 255;
    QTest::newRow("256") << "256" << 256 << -1;
    QTest::newRow("negative") << "-1" << -1 << -1;
    QTest::newRow("spaces around") << " 90 " << 90 << 90;
    // "80.5" is refused while "80.0" reads as 80, so only whole values are taken.
    QTest::newRow("a fraction is no whole number") << "80.5" << -1 << -1;
    QTest::newRow("a whole number with a point") << "80.0" << 80 << 80;
    QTest::newRow("no number") << "abc" << -1 << -1;
    // 40000 is refused already as a percentage, unlike 256.
    QTest::newRow("beyond 16 bits") << "40000" << -1 << -1;
}

void TestSaveNames::compressionTextAndQuality()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    QFETCH(int, quality);
    // value_or(-1) folds a refused text and the text "-1" into the same -1, which qualityByte then
    // refuses.
    const int got = compressionPercent(text).value_or(-1);
    QCOMPARE(got, percent);
    const std::optional<unsigned char> byte = qualityByte(got);
    QCOMPARE(byte ? int(*byte) : -1, quality);
}

void TestSaveNames::jpegSideLimit()
{
    // Either side may be up to 65500 while the other is small; 65501 on one side is refused.
    QVERIFY(fitsJpeg(QSize(1017, 65500)));
    QVERIFY(fitsJpeg(QSize(65500, 700)));
    QVERIFY(!fitsJpeg(QSize(1017, 65501)));
    QVERIFY(!fitsJpeg(QSize(65536, 700)));
}

int runSaveNamesTests(int argc, char** argv)
{
    TestSaveNames tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_savenames.moc"
