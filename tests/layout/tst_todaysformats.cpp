// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "browse/filelist.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

// Average colour difference per pixel: each pixel adds its absolute red, green and blue
// differences, which is 0 to 765, and the total is divided by the pixel count. For example, every
// channel off by 10 gives 30. b is read at a's coordinates, so callers pass two images of one
// size.
int meanDistance(const QImage& a, const QImage& b)
{
    // The sum is kept in 64 bits so that a large image cannot overflow an int.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) +
                   std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) +
                   std::abs(qBlue(a.pixel(x, y)) - qBlue(b.pixel(x, y)));
    return int(sum / (qint64(a.width()) * a.height()));
}

} // namespace

class TestTodaysFormats : public QObject
{
    Q_OBJECT
private slots:
    void photosOfTodaysFormatsAreListedAndLaidUpright();
};

void TestTodaysFormats::photosOfTodaysFormatsAreListedAndLaidUpright()
{
    ProgramFixture fixture;
    const QString folder = QDir::toNativeSeparators(fixture.dir.filePath(QStringLiteral("写真")));
    QVERIFY(QDir().mkpath(folder));
    // Listed by name: the good photos first, then a damaged file of each format.
    const QList<QPair<QString, QString>> files = {
        {"a.png", "photo.png"},
        {"b.webp", "photo.webp"},
        {"c.TIFF", "photo_orientation6.tiff"},
        {"d.heic", "photo.heic"},
        {"e.HEIF", "photo_irot.heic"},
        {"f.tif", "photo_orientation6.tiff"},
        {"g.png", "cut_photo.png"},
        {"h.webp", "cut_photo.webp"},
        {"i.tiff", "cut_photo_orientation6.tiff"},
        {"j.heic", "cut_photo.heic"},
    };
    // The extensions differ in case (TIFF, HEIF, tif), so the list's count shows that formats are
    // matched whatever their case.
    for (const auto& [name, data] : files)
        QVERIFY(
            QFile::copy(testData(QStringLiteral("pictures/") + data), QDir(folder).filePath(name)));
    // An empty file of another kind. The count below leaves it out of the list.
    QFile other(QDir(folder).filePath(QStringLiteral("notes.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    Form1& form = fixture.form1();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The scripted folder dialog answers Command10 with this folder.
    fixture.dialogs().folders = {folder};
    clickOnForm1(form, QStringLiteral("Command10"));
    FileList* file1 = form.file1();
    // All ten picture files are listed, the damaged ones included, but the text file is not.
    QCOMPARE(file1->count(), files.size());
    file1->selectAll();
    clickOnForm1(form, QStringLiteral("Command7"));
    // The layout finishes through the event loop, so this polls until the single message box has
    // been shown.
    QTRY_COMPARE(fixture.dialogs().boxes.size(), 1);

    // The damaged files are skipped and listed, the others laid upright at slot size.
    QCOMPARE(fixture.dialogs().boxes[0].text,
             QStringLiteral("次のファイルは画像として読めなかったため、表示しませんでした。\n"
                            "g.png（壊れているか、読めない作りです）\n"
                            "h.webp（壊れているか、読めない作りです）\n"
                            "i.tiff（壊れているか、読めない作りです）\n"
                            "j.heic（壊れているか、読めない作りです）"));
    // Only the six readable photos take numbers, 1 to 6.
    QCOMPARE(fixture.state().maxid, std::int16_t(6));
    const QImage reference(testData(QStringLiteral("pictures/photo.png")));
    for (int n = 1; n <= 6; ++n) {
        const test::SheetPiece slot = test::imagex(fixture.form2(), n);
        QVERIFY(slot);
        const QImage bitmap = slot->picture();
        QVERIFY(!bitmap.isNull());
        // The slot's bitmap is made at the slot's size: 3 : 2 like the photo, upright.
        QCOMPARE(bitmap.size(), slot->size());
        // The reference is stretched to the bitmap's exact size so that the pixels line up. The
        // limit of 40 leaves room for differences in decoding and scaling.
        const QImage upright =
            reference.scaled(bitmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(meanDistance(bitmap, upright) < 40, qPrintable(QString::number(n)));
    }
}

QTEST_MAIN(TestTodaysFormats)
#include "tst_todaysformats.moc"
