#include "jpegtables.h"
#include "savejpg.h"
#include "testutils.h"
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kumi;

namespace {

short convert(const QString& source, const QString& target, unsigned char quality)
{
    return SavetoJPEG(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                      quality, -1);
}

bool isJpegFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile() && test::fileBytes(path).startsWith("\xFF\xD8");
}

} // namespace

class TestSaveJpg : public QObject
{
    Q_OBJECT
private slots:
    void convertsABmpAtTheGivenQuality_data();
    void convertsABmpAtTheGivenQuality();
    void replacesAnEarlierFileWhole();
    void failsWithoutWritingAnything_data();
    void failsWithoutWritingAnything();
    void earlierTargetSurvivesAFailedConversion_data();
    void earlierTargetSurvivesAFailedConversion();
    void symbolicLinksAreNeverFollowed_data();
    void symbolicLinksAreNeverFollowed();
    void namesAsLongAsTheVolumeTakes_data();
    void namesAsLongAsTheVolumeTakes();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();
};

void TestSaveJpg::convertsABmpAtTheGivenQuality_data()
{
    QTest::addColumn<QString>("bmpName");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("tableQuality");
    QTest::newRow("80, as the dialog offers") << "gazou5.bmp" << 80 << 80;
    QTest::newRow("30") << "gazou5.bmp" << 30 << 30;
    QTest::newRow("101 is saved at 100") << "gazou5.bmp" << 101 << 100;
    QTest::newRow("255 is saved at 100") << "gazou5.bmp" << 255 << 100;
    QTest::newRow("0 is saved at the lowest") << "gazou5.bmp" << 0 << 1;
    QTest::newRow("Japanese file name") << "組写真.bmp" << 90 << 90;
}

void TestSaveJpg::convertsABmpAtTheGivenQuality()
{
    QFETCH(QString, bmpName);
    QFETCH(int, quality);
    QFETCH(int, tableQuality);
    QTemporaryDir dir;
    const QString source =
        test::writePicture(dir.path(), bmpName, QSize(97, 61), QColor(200, 40, 30));
    const QByteArray before = test::fileBytes(source);
    const QString target = dir.filePath(bmpName.chopped(3) + QStringLiteral("jpg"));

    QCOMPARE(convert(source, target, static_cast<unsigned char>(quality)), SaveJpgOk);

    QCOMPARE(test::fileBytes(source), before);
    const QByteArray jpeg = test::fileBytes(target);
    QVERIFY(jpeg.startsWith("\xFF\xD8"));
    QCOMPARE(test::luminanceTable(jpeg), test::expectedLuminanceTable(tableQuality));
    const QImage original(source);
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    QCOMPARE(decoded.size(), original.size());
    if (tableQuality >= 30) {
        // The white mark in the top left corner and the red of the gradient survive.
        const QColor mark = decoded.pixelColor(3, 3);
        QVERIFY2(mark.red() > 235 && mark.green() > 235 && mark.blue() > 235,
                 qPrintable(mark.name()));
        const QColor inside = decoded.pixelColor(40, 40);
        const QColor expected = original.pixelColor(40, 40);
        QVERIFY2(qAbs(inside.red() - expected.red()) < 24 &&
                     qAbs(inside.green() - expected.green()) < 24 &&
                     qAbs(inside.blue() - expected.blue()) < 24,
                 qPrintable(inside.name() + QLatin1Char(' ') + expected.name()));
    }
}

void TestSaveJpg::replacesAnEarlierFileWhole()
{
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(100000, 'x'));
    earlier.close();

    QCOMPARE(convert(source, target, 80), SaveJpgOk);
    const QImage decoded(target, "JPEG");
    QCOMPARE(decoded.size(), QSize(40, 30));
    QVERIFY(QFileInfo(target).size() < 100000);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestSaveJpg::failsWithoutWritingAnything_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("targetName");
    QTest::newRow("missing source") << "missing.bmp"
                                    << "out.jpg";
    QTest::newRow("source is no picture") << "notes.bmp"
                                          << "out.jpg";
    QTest::newRow("target folder missing") << "good.bmp"
                                           << "no/such/out.jpg";
    QTest::newRow("target is a folder") << "good.bmp"
                                        << "folder.jpg";
    QTest::newRow("no target name") << "good.bmp"
                                    << "";
}

void TestSaveJpg::failsWithoutWritingAnything()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, targetName);
    QTemporaryDir dir;
    test::writePicture(dir.path(), QStringLiteral("good.bmp"), QSize(20, 20));
    QFile notes(dir.filePath(QStringLiteral("notes.bmp")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("BM not really a picture");
    notes.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString target = targetName.isEmpty() ? QString() : dir.filePath(targetName);
    QVERIFY(convert(dir.filePath(sourceName), target, 80) != SaveJpgOk);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.jpg"))).isDir());
}

void TestSaveJpg::earlierTargetSurvivesAFailedConversion_data()
{
    QTest::addColumn<bool>("fullVolume"); // false: the source is no picture
    QTest::newRow("source is no picture") << false;
    QTest::newRow("no room left for the new file") << true;
}

void TestSaveJpg::earlierTargetSurvivesAFailedConversion()
{
    QFETCH(bool, fullVolume);
    QTemporaryDir sources;
    const QString source =
        fullVolume ? test::writePicture(sources.path(), QStringLiteral("a.bmp"), QSize(200, 150))
                   : sources.filePath(QStringLiteral("a.bmp"));
    if (!fullVolume)
        QVERIFY(test::writeFileBytes(source, "BM but not a picture"));
    std::unique_ptr<test::MountedVolume> volume;
    QTemporaryDir plain;
    QString folder = plain.path();
    if (fullVolume) {
        volume = test::MountedVolume::smallTmpfs(256 * 1024);
        if (!volume->mounted())
            QSKIP(qPrintable(volume->skipReason()));
        folder = volume->path();
    }
    const QString target = QDir(folder).filePath(QStringLiteral("a.jpg"));
    const QByteArray earlier = test::fileBytes(
        test::writePicture(folder, QStringLiteral("a.jpg"), QSize(64, 48), QColor(10, 200, 10)));
    QVERIFY(!earlier.isEmpty());
    if (fullVolume)
        test::fillVolume(folder);
    const QStringList before = test::folderEntries(folder);

    QVERIFY(convert(source, target, 80) != SaveJpgOk);

    QCOMPARE(test::fileBytes(target), earlier);
    QCOMPARE(test::folderEntries(folder), before);
}

void TestSaveJpg::symbolicLinksAreNeverFollowed_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<bool>("victimExists");
    QTest::newRow("link at the target's name") << "a.jpg" << true;
    QTest::newRow("link to nothing at the target's name") << "a.jpg" << false;
    QTest::newRow("link at the target's name with a suffix") << "a.jpg.savejpg-part" << true;
    QTest::newRow("link to nothing with a suffix") << "a.jpg.savejpg-part" << false;
    QTest::newRow("link at a hidden partner name") << ".a.jpg" << true;
}

void TestSaveJpg::symbolicLinksAreNeverFollowed()
{
    QFETCH(QString, linkName);
    QFETCH(bool, victimExists);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    const QByteArray victimBytes("a file of someone else's");
    if (victimExists)
        QVERIFY(test::writeFileBytes(victim, victimBytes));
    const QString link = dir.filePath(linkName);
    QVERIFY(QFile::link(victim, link));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));

    QCOMPARE(convert(source, target, 80), SaveJpgOk);

    // The target is a new file in the folder; whatever a link pointed to is as it was.
    QVERIFY(isJpegFile(target));
    QCOMPARE(test::folderEntries(elsewhere.path()),
             victimExists ? QStringList{"victim"} : QStringList{});
    if (victimExists)
        QCOMPARE(test::fileBytes(victim), victimBytes);
    QStringList expected{"a.bmp", "a.jpg"};
    if (link != target) {
        QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
        expected.append(linkName);
        expected.sort();
    }
    QCOMPARE(test::folderEntries(dir.path()), expected);
}

void TestSaveJpg::namesAsLongAsTheVolumeTakes_data()
{
    QTest::addColumn<QString>("stem"); // the name without ".jpg"
    QTest::newRow("239 bytes") << QString(235, u'a');
    QTest::newRow("251 bytes") << QString(247, u'b');
    QTest::newRow("255 bytes, the longest") << QString(251, u'c');
    QTest::newRow("84 kanji, 256 bytes with the extension") << QString(84, QChar(0x5199));
    QTest::newRow("83 kanji, 253 bytes with the extension") << QString(83, QChar(0x5199));
}

void TestSaveJpg::namesAsLongAsTheVolumeTakes()
{
    QFETCH(QString, stem);
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(stem + QStringLiteral(".jpg"));
    const bool fits = QFile::encodeName(stem + QStringLiteral(".jpg")).size() <= 255;

    const short result = convert(source, target, 80);

    QCOMPARE(result == SaveJpgOk, fits);
    QCOMPARE(isJpegFile(target), fits);
    QCOMPARE(test::folderEntries(dir.path()).size(), fits ? 2 : 1);
}

void TestSaveJpg::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode"); // -1: no earlier file
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("everyone may read") << 0644;
    QTest::newRow("no earlier file") << -1;
}

void TestSaveJpg::replacedFileKeepsItsMode()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString source = test::writePicture(dir.path(), QStringLiteral("a.bmp"), QSize(40, 30));
    const QString target = dir.filePath(QStringLiteral("a.jpg"));
    if (mode >= 0) {
        QVERIFY(test::writeFileBytes(target, "earlier"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    }
    // A new file gets what the umask leaves of 0666, as any program's new file.
    const mode_t mask = ::umask(022);
    ::umask(mask);

    QCOMPARE(convert(source, target, 80), SaveJpgOk);

    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode >= 0 ? mode : int(0666 & ~mask));
    QVERIFY(isJpegFile(target));
}

int runSaveJpgTests(int argc, char** argv)
{
    TestSaveJpg tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_savejpg.moc"
