#include "testutils.h"
#include "toolkit/picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

namespace {

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT
private slots:
    void loadsTheRasterKinds_data();
    void loadsTheRasterKinds();
    void loadsMetafilesThroughOurPlayer();
    void decodesStraightToTheTargetSize();
    void photosComeUpright();
    void loadsTodaysFormatsUpright_data();
    void loadsTodaysFormatsUpright();
    void refusesDamagedFilesOfTodaysFormats_data();
    void refusesDamagedFilesOfTodaysFormats();
    void refusesWhatIsNoPicture_data();
    void refusesWhatIsNoPicture();
    void sweepsTheSharedCorpus();

private:
    QTemporaryDir m_dir;
};

void TestPicture::loadsTheRasterKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Painted by the test, except GIF, which Qt cannot write.
    QTest::newRow("JPEG") << "photo.jpg" << QSize(120, 80);
    QTest::newRow("JPEG, upper-case extension") << "CAMERA.JPG" << QSize(120, 80);
    QTest::newRow("BMP") << "scan.bmp" << QSize(120, 80);
    QTest::newRow("ICO") << "icon.ico" << QSize(48, 32);
    QTest::newRow("GIF") << "pictures/triangle.gif" << QSize(256, 128);
}

void TestPicture::loadsMetafilesThroughOurPlayer()
{
    const QString path = test::testData(QStringLiteral("wmf/poi--santa.wmf"));
    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QVERIFY(!header->himetric.isEmpty());
    // Own size in pixels follows from the size in hundredths of a millimetre at 96 dpi.
    QVERIFY(std::abs(header->pixels.width() - header->himetric.width() * 96.0 / 2540) <= 1);
    const auto own = loadPicture(path);
    QVERIFY(own);
    QCOMPARE(own->size(), header->pixels);
    const auto slot = loadPicture(path, QSize(160, 120));
    QVERIFY(slot);
    QCOMPARE(slot->size(), QSize(160, 120));
    // Clip art: something is drawn on the white ground.
    int coloured = 0;
    for (int y = 0; y < slot->height(); y += 4)
        for (int x = 0; x < slot->width(); x += 4)
            coloured += colourDistance(slot->pixel(x, y), qRgb(255, 255, 255)) > 60;
    QVERIFY(coloured > 50);
}

void TestPicture::loadsTheRasterKinds()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const bool painted = !name.contains(QLatin1Char('/'));
    const QString path = painted ? test::writePicture(m_dir.path(), name, size, QColor(200, 40, 40))
                                 : test::testData(name);

    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QCOMPARE(header->pixels, size);
    QCOMPARE(header->himetric, himetricFromPixels(size));

    const auto image = loadPicture(path);
    QVERIFY(image);
    QCOMPARE(image->size(), size);
    const auto slot = loadPicture(path, size / 2);
    QVERIFY(slot);
    QCOMPARE(slot->size(), size / 2);
    if (painted) {
        // The white mark in the top left corner, the red beside it.
        QVERIFY(colourDistance(image->pixel(1, 1), qRgb(255, 255, 255)) < 40);
        QVERIFY(qRed(image->pixel(size.width() / 2, size.height() / 2)) > 60);
    }
}

void TestPicture::decodesStraightToTheTargetSize()
{
    const QString path =
        test::writePicture(m_dir.path(), QStringLiteral("big.jpg"), QSize(1600, 1200));
    const auto small = loadPicture(path, QSize(320, 240));
    QVERIFY(small);
    QCOMPARE(small->size(), QSize(320, 240));
    // Not keeping the proportions is the caller's choice.
    const auto squeezed = loadPicture(path, QSize(100, 300));
    QVERIFY(squeezed);
    QCOMPARE(squeezed->size(), QSize(100, 300));
    QVERIFY(colourDistance(small->pixel(5, 5), qRgb(255, 255, 255)) < 40);
}

void TestPicture::photosComeUpright()
{
    const QString upright = test::testData(QStringLiteral("pictures/orientation_1.jpg"));
    const QString turned = test::testData(QStringLiteral("pictures/orientation_6.jpg"));
    QCOMPARE(readPictureHeader(turned)->pixels, QSize(50, 70));
    QCOMPARE(readPictureHeader(upright)->pixels, QSize(50, 70));

    const auto expected = loadPicture(upright);
    const auto actual = loadPicture(turned);
    QVERIFY(expected && actual);
    QCOMPARE(actual->size(), QSize(50, 70));
    for (const QPoint p :
         {QPoint(5, 5), QPoint(44, 5), QPoint(5, 64), QPoint(44, 64), QPoint(25, 35)})
        QVERIFY2(colourDistance(expected->pixel(p), actual->pixel(p)) < 60,
                 qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));

    const auto scaled = loadPicture(turned, QSize(25, 35));
    QVERIFY(scaled);
    QCOMPARE(scaled->size(), QSize(25, 35));
    QVERIFY(colourDistance(scaled->pixel(2, 2), expected->pixel(4, 4)) < 80);
}

void TestPicture::loadsTodaysFormatsUpright_data()
{
    QTest::addColumn<QString>("name");
    // Made from one photo (tests/data/pictures/SOURCES.md); each shows it upright, 120 x 80.
    QTest::newRow("PNG") << "pictures/photo.png";
    QTest::newRow("WebP") << "pictures/photo.webp";
    QTest::newRow("TIFF stored turned, orientation 6") << "pictures/photo_orientation6.tiff";
    QTest::newRow("HEIC with a thumbnail") << "pictures/photo.heic";
    QTest::newRow("HEIC stored turned, irot") << "pictures/photo_irot.heic";
}

void TestPicture::loadsTodaysFormatsUpright()
{
    QFETCH(QString, name);
    const QString path = test::testData(name);
    const QImage reference(test::testData(QStringLiteral("pictures/photo.png")));
    QCOMPARE(reference.size(), QSize(120, 80));
    const auto header = readPictureHeader(path);
    QVERIFY(header);
    QCOMPARE(header->pixels, QSize(120, 80));
    QCOMPARE(header->himetric, himetricFromPixels(QSize(120, 80)));
    // At its own size and at a slot's size (smaller than the HEIC's thumbnail, then larger).
    for (const QSize target : {QSize(), QSize(48, 32), QSize(90, 60)}) {
        const auto image = loadPicture(path, target);
        QVERIFY(image);
        const QSize expected = target.isValid() ? target : QSize(120, 80);
        QCOMPARE(image->size(), expected);
        const QImage upright =
            reference.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Lossy formats differ a little everywhere; a turned or mirrored picture differs
        // a lot.
        qint64 distance = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                distance += colourDistance(image->pixel(x, y), upright.pixel(x, y));
        const double mean = double(distance) / (expected.width() * expected.height());
        QVERIFY2(mean < 40, qPrintable(QStringLiteral("mean distance %1 at %2 x %3")
                                           .arg(mean)
                                           .arg(expected.width())
                                           .arg(expected.height())));
    }
}

void TestPicture::refusesDamagedFilesOfTodaysFormats_data()
{
    QTest::addColumn<QString>("name");
    // The first half of each file of the test above.
    QTest::newRow("PNG cut short") << "pictures/cut_photo.png";
    QTest::newRow("WebP cut short") << "pictures/cut_photo.webp";
    QTest::newRow("TIFF cut short") << "pictures/cut_photo_orientation6.tiff";
    QTest::newRow("HEIC cut short") << "pictures/cut_photo.heic";
}

void TestPicture::refusesDamagedFilesOfTodaysFormats()
{
    QFETCH(QString, name);
    const QString path = test::testData(name);
    QVERIFY(QFileInfo(path).size() > 1000);
    QVERIFY(!loadPicture(path));
    QVERIFY(!loadPicture(path, QSize(48, 32)));
}

void TestPicture::refusesWhatIsNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    QByteArray ppm;
    {
        QBuffer buffer(&ppm);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PPM");
    }
    QTest::newRow("empty file") << "empty.jpg" << QByteArray();
    QTest::newRow("BMP cut short") << "cut.bmp" << bmp.left(bmp.size() / 2);
    QTest::newRow("BMP cut in its header") << "header.bmp" << bmp.left(30);
    QTest::newRow("PPM is none of the kinds offered") << "ppm.jpg" << ppm;
    QTest::newRow("text") << "notes.gif" << QByteArray("just some words\n");
}

void TestPicture::refusesWhatIsNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(!loadPicture(path));
    QVERIFY(!loadPicture(path, QSize(20, 20)));
    QVERIFY(!readPictureHeader(path));
    QVERIFY(!loadPicture(m_dir.filePath(QStringLiteral("missing.jpg"))));
}

void TestPicture::sweepsTheSharedCorpus()
{
    const QString root = test::sharedImagesDir();
    if (root.isEmpty())
        QSKIP("the shared picture corpus is not on this machine");
    QFile catalogue(QDir(root).filePath(QStringLiteral("CATALOGUE.tsv")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = catalogue.readAll().split('\n');
    int checked = 0;
    QStringList wrong;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].split('\t');
        if (columns.size() < 6)
            continue;
        const QString file = QString::fromUtf8(columns[0]);
        const QString expected = QString::fromUtf8(columns[5]);
        if (expected.startsWith(QLatin1String("n/a")))
            continue;
        const QString path = QDir(root).filePath(file);
        const auto image = loadPicture(path);
        const auto header = readPictureHeader(path);
        const auto slot = loadPicture(path, QSize(64, 48));
        ++checked;
        const bool mustLoad = expected.startsWith(QLatin1String("loads")) &&
                              !expected.contains(QLatin1String("refused"));
        const bool mustRefuse = expected.startsWith(QLatin1String("refused")) &&
                                !expected.contains(QLatin1String("content sniffing"));
        if (mustLoad && (!image || !header || !slot))
            wrong << file + QStringLiteral(": did not load");
        if (mustRefuse && image)
            wrong << file + QStringLiteral(": loaded but must be refused");
        if (image && slot && slot->size() != QSize(64, 48))
            wrong << file + QStringLiteral(": slot size wrong");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(checked > 300);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
