// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/bmpbands.h"
#include "export/capture.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace kumi;

namespace {

// A picture where every pixel tells its place.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 3 % 256, (x + y) % 256));
    return image;
}

std::uint32_t word(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

// Row y of a bottom-up 24-bit BMP file, read from the file alone.
QImage rowOf(QFile& file, int width, int height, int y)
{
    // Rows are padded to whole 4-byte words: width 7 gives 21 bytes and a stride of 24.
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    // The pixels start after the 54-byte file and info headers, and row 0 is stored last, at index
    // height - 1 - y.
    file.seek(54 + stride * (height - 1 - y));
    const QByteArray bytes = file.read(stride);
    QImage row(width, 1, QImage::Format_RGB32);
    // A short read leaves the row's pixels unset.
    for (int x = 0; x < width && bytes.size() == stride; ++x)
        row.setPixel(
            x, 0, qRgb(quint8(bytes[x * 3 + 2]), quint8(bytes[x * 3 + 1]), quint8(bytes[x * 3])));
    return row;
}

} // namespace

class TestBmpBands : public QObject
{
    Q_OBJECT
private slots:
    void writtenBandByBandFromTheBottom_data();
    void writtenBandByBandFromTheBottom();
    void refusals_data();
    void refusals();
    void sheetTallerThan32768RowsIsWrittenInBands();
};

void TestBmpBands::writtenBandByBandFromTheBottom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bandRows");
    QTest::newRow("one pixel") << QSize(1, 1) << 1;
    // Width 7 gives 21 bytes a row and 3 padding bytes; width 2 gives 6 bytes and 2 padding bytes,
    // and 5 rows in bands of 2 leave a last band of one row.
    QTest::newRow("rows padded by 3 bytes, bands of one row") << QSize(7, 5) << 1;
    QTest::newRow("rows padded by 2 bytes, last band short") << QSize(2, 5) << 2;
    QTest::newRow("rows of whole words, one band") << QSize(4, 9) << 100;
    // Width 33 gives 99 bytes a row, padded by one to 100.
    QTest::newRow("rows padded by 1 byte, bands of 16") << QSize(33, 70) << 16;
}

void TestBmpBands::writtenBandByBandFromTheBottom()
{
    QFETCH(QSize, size);
    QFETCH(int, bandRows);
    const QImage whole = pattern(size);
    QList<QPair<int, int>> asked;
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The callback records each band asked for and cuts it out of the whole picture.
    QVERIFY(writeBmpInBands(out, size, bandRows, [&](int top, int rows) {
        asked.append({top, rows});
        return whole.copy(0, top, size.width(), rows);
    }));

    const QByteArray bytes = out.data();
    const int stride = (size.width() * 3 + 3) & ~3;
    // For 33 x 70, the file is 54 + 100 * 70 = 7054 bytes.
    QCOMPARE(bytes.size(), 54 + stride * size.height());
    // The file size field starts at byte 2 of the header.
    QCOMPARE(word(bytes, 2), std::uint32_t(bytes.size()));
    QCOMPARE(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), whole);
    // Every row once, from the bottom band up, no band taller than asked.
    int next = size.height();
    // Each band must end where the previous one began: 5 rows in bands of 2 may be asked as (3,
    // 2), (1, 2), (0, 1).
    for (const auto& [top, rows] : asked) {
        QVERIFY(rows >= 1 && rows <= bandRows);
        QCOMPARE(top + rows, next);
        next = top;
    }
    QCOMPARE(next, 0);
}

void TestBmpBands::refusals_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bandRows");
    QTest::addColumn<QString>("fault");
    QTest::newRow("empty picture") << QSize(0, 10) << 4 << "";
    QTest::newRow("no rows per band") << QSize(10, 10) << 0 << "";
    // A stride of 120000 bytes times 40000 rows is 4.8 billion bytes, more than the header's
    // 32-bit size field can hold.
    QTest::newRow("larger than a BMP file can be") << QSize(40000, 40000) << 4 << "";
    QTest::newRow("a band that cannot be made") << QSize(10, 10) << 4 << "null band";
    QTest::newRow("a band of the wrong width") << QSize(10, 10) << 4 << "narrow band";
    QTest::newRow("a device that takes no writes") << QSize(10, 10) << 4 << "read only";
}

void TestBmpBands::refusals()
{
    QFETCH(QSize, size);
    QFETCH(int, bandRows);
    QFETCH(QString, fault);
    QBuffer out;
    QVERIFY(
        out.open(fault == QLatin1String("read only") ? QIODevice::ReadOnly : QIODevice::WriteOnly));
    int asked = 0;
    if (fault == QLatin1String("read only"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReadOnly device")));
    const bool written = writeBmpInBands(out, size, bandRows, [&](int, int rows) {
        ++asked;
        if (fault == QLatin1String("null band"))
            return QImage();
        return pattern({fault == QLatin1String("narrow band") ? 9 : size.width(), rows});
    });
    QVERIFY(!written);
    // Refusals that depend on the size or band count alone must come before any band is asked for.
    if (fault.isEmpty())
        QCOMPARE(asked, 0);
}

void TestBmpBands::sheetTallerThan32768RowsIsWrittenInBands()
{
    // A sheet 1024 x 40000 pixels with a captioned picture near its top, one across row
    // 32768 and one at its very bottom, made without any window.
    SheetModel sheet;
    // At 15 twips a pixel, 15360 x 600000 twips is a sheet of 1024 x 40000 pixels.
    sheet.setSize({15360, 40000 * 15.0});
    sheet.setBackground(0x00C0FFC0);
    // The second picture starts at pixel row 32700 and is 160 rows tall, so it spans row 32768;
    // the third starts at row 39900 and, 100 rows tall, reaches the last row.
    const QList<QRectF> places{{210, 720, 4800, 3600},
                               {6000, 32700 * 15.0, 3000, 2400},
                               {12000, 39900 * 15.0, 1500, 1500}};
    for (int n = 1; n <= places.size(); ++n) {
        QVERIFY(sheet.addSlot(
            n, QStringLiteral("/p/%1.jpg").arg(n),
            pattern({int(places[n - 1].width() / 15), int(places[n - 1].height() / 15)}),
            places[n - 1]));
        // Each caption is placed 280 twips above its picture.
        QVERIFY(sheet.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n),
                                 places[n - 1].topLeft() - QPointF(0, 280)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tall.bmp"));

    QVERIFY(capturesheet(sheet, path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(54);
    QCOMPARE(head.left(2), QByteArray("BM"));
    // Width at byte 18, height at byte 22 (positive, so bottom-up) and bits per pixel at byte 28.
    QCOMPARE(qFromLittleEndian<std::int32_t>(head.constData() + 18), 1024);
    QCOMPARE(qFromLittleEndian<std::int32_t>(head.constData() + 22), 40000);
    QCOMPARE(qFromLittleEndian<std::uint16_t>(head.constData() + 28), std::uint16_t(24));
    // 1024 * 3 = 3072 bytes a row is already a whole number of words, so the file is 54 + 3072 *
    // 40000 = 122,880,054 bytes.
    QCOMPARE(file.size(), qint64(54 + 1024 * 3 * 40000));
    // Rows read straight from the file are the renderer's rows: the caption and picture
    // at the top, the band boundaries around row 32768 and the last row.
    const SheetRenderer renderer(sheet);
    for (int y : {0, 30, 60, 2047, 2048, 32767, 32768, 32800, 39950, 39999})
        QCOMPARE(rowOf(file, 1024, 40000, y), renderer.renderBand(y, 1));
}

// QTEST_MAIN gives this test a main function of its own.
QTEST_MAIN(TestBmpBands)
#include "tst_bmpbands.moc"
