#include "jpegtables.h"
#include "savejpg.h"
#include "testutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

short convert(const QString& source, const QString& target, unsigned char quality)
{
    return SavetoJPEG(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                      quality, -1);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QByteArray before = contents(source);
    const QString target = dir.filePath(bmpName.chopped(3) + QStringLiteral("jpg"));

    QCOMPARE(convert(source, target, static_cast<unsigned char>(quality)), SaveJpgOk);

    QCOMPARE(contents(source), before);
    const QByteArray jpeg = contents(target);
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

int runSaveJpgTests(int argc, char** argv)
{
    TestSaveJpg tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_savejpg.moc"
