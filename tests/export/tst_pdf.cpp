#include "export/pdfwriter.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kumi;

using Spans = std::vector<std::pair<int, int>>;
using Cuts = std::vector<int>;
Q_DECLARE_METATYPE(Spans)
Q_DECLARE_METATYPE(Cuts)

namespace {

// Fine upright stripes, two pixels black and two white: a slot bitmap 320 pixels wide blurs them to
// grey, the picture drawn at print resolution keeps them.
QString writeStripes(const QString& folder)
{
    QImage stripes(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString path = QDir(folder).filePath(QStringLiteral("stripes.bmp"));
    stripes.save(path, "BMP");
    return path;
}

// A sheet of `rows` rows of three 4800 x 3600 twips pictures, 4000 twips apart.
void layRows(SheetModel& sheet, int rows, const QString& path)
{
    sheet.setScale({15, 15});
    sheet.setSize({15360, std::max(11520.0, 720.0 + rows * 4000)});
    sheet.setBackground(0x00FFFFFF);
    QImage bitmap = QImage(path).scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(sheet.addSlot(sheet.maxid() + 1, path, bitmap,
                                  {210.0 + c * 5000, 720.0 + r * 4000, 4800, 3600}));
}

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString runTool(const char* name, const QStringList& arguments)
{
    QProcess process;
    process.start(tool(name), arguments);
    process.waitForFinished(120000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QImage pdfPage(const QString& pdf, int page, const QString& folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    runTool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// How much neighbouring pixels differ across a row inside the first picture.
double sharpness(const QImage& page, QRect area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 7)
        for (int x = area.left(); x < area.right(); ++x) {
            sum += std::abs(qGray(page.pixel(x, y)) - qGray(page.pixel(x + 1, y)));
            ++count;
        }
    return count ? sum / count : 0;
}

} // namespace

class TestPdf : public QObject
{
    Q_OBJECT
private slots:
    void cutsFallBetweenRows_data()
    {
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<int>("page");
        QTest::addColumn<Cuts>("cuts");
        QTest::newRow("one page") << Spans{{10, 50}, {60, 100}} << 200 << Cuts{0, 100};
        QTest::newRow("two pages")
            << Spans{{0, 90}, {100, 190}, {200, 290}} << 200 << Cuts{0, 200, 290};
        QTest::newRow("several pages")
            << Spans{{0, 90}, {100, 190}, {200, 290}, {300, 390}, {400, 490}} << 150
            << Cuts{0, 100, 200, 300, 400, 490};
        QTest::newRow("a caption reaching into the next row")
            << Spans{{0, 90}, {80, 120}, {130, 190}, {200, 290}} << 200 << Cuts{0, 200, 290};
        QTest::newRow("a caption bridging the page's end")
            << Spans{{0, 90}, {100, 190}, {185, 210}, {215, 290}} << 200 << Cuts{0, 100, 290};
        QTest::newRow("one picture taller than a page")
            << Spans{{0, 500}} << 200 << Cuts{0, 200, 400, 500};
        QTest::newRow("an empty sheet") << Spans{} << 200 << Cuts{0, 200};
    }

    void cutsFallBetweenRows()
    {
        QFETCH(Spans, spans);
        QFETCH(int, page);
        QFETCH(Cuts, cuts);
        QCOMPARE(pageCuts(spans, page), cuts);
    }

    void pdfPagesAndSharpness_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // An A4 page 277 mm high less margins holds 1493 of the sheet's pixels, five rows.
        QTest::newRow("one page") << 2 << 1;
        QTest::newRow("two pages") << 8 << 2;
        QTest::newRow("several pages") << 23 << 5;
    }

    void pdfPagesAndSharpness()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        if (tool("pdfinfo").isEmpty() || tool("pdftoppm").isEmpty())
            QSKIP("pdfinfo and pdftoppm (poppler-utils) are not installed");
        QTemporaryDir dir;
        const QString picture = writeStripes(dir.path());
        SheetModel sheet;
        layRows(sheet, rows, picture);
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(writeSheetPdf(sheet, pdf));
        QCOMPARE(pdfPages(pdf), pages);
        QCOMPARE(int(pageCuts(sheetSpans(sheet), 1493).size()) - 1, pages);

        // The first picture at print resolution keeps the stripes that its slot bitmap,
        // drawn in its place when the file is gone, has blurred.
        const QImage page = pdfPage(pdf, 1, dir.path());
        QVERIFY(!page.isNull());
        // 10 mm margins at 300 dpi: the first picture starts 118 + 14 * 2.19 pixels in.
        const QRect first(140, 118 + 40, 600, 400);
        const double sharp = sharpness(page, first);
        QVERIFY(QFile::rename(picture, picture + QStringLiteral(".gone")));
        const QString blurred = dir.filePath(QStringLiteral("blurred.pdf"));
        QVERIFY(writeSheetPdf(sheet, blurred));
        const double soft = sharpness(pdfPage(blurred, 1, dir.path()), first);
        QVERIFY2(sharp > 2 * soft && sharp > 40,
                 qPrintable(QStringLiteral("%1 and %2").arg(sharp).arg(soft)));
    }

    void failedWriteLeavesTheEarlierFile()
    {
        QTemporaryDir dir;
        SheetModel sheet;
        layRows(sheet, 1, writeStripes(dir.path()));
        QVERIFY(!writeSheetPdf(sheet, dir.filePath(QStringLiteral("none/sheet.pdf"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
    }
};

QTEST_MAIN(TestPdf)
#include "tst_pdf.moc"
