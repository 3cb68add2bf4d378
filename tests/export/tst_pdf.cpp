// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/pdfwriter.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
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

QImage pdfPage(const QString& pdf, int page, const QString& folder, int dpi = 300)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    runTool("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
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

// The places along the edges of `rect` (in the page's pixels) where no dark line runs within
// two pixels across the edge; corners are left out.
QStringList gapsInFrame(const QImage& page, QRectF rect, const QString& name)
{
    QStringList gaps;
    const auto dark = [&page](int x, int y) {
        return page.rect().contains(x, y) && qGray(page.pixel(x, y)) < 110;
    };
    const auto near = [&dark](int x, int y, bool across) {
        for (int d = -2; d <= 2; ++d)
            if (across ? dark(x + d, y) : dark(x, y + d))
                return true;
        return false;
    };
    const QRect r = rect.toRect();
    for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
        if (!near(x, r.top(), false))
            gaps << QStringLiteral("%1 top at x %2").arg(name).arg(x);
        if (!near(x, r.bottom(), false))
            gaps << QStringLiteral("%1 bottom at x %2").arg(name).arg(x);
    }
    for (int y = r.top() + 3; y <= r.bottom() - 3; ++y) {
        if (!near(r.left(), y, true))
            gaps << QStringLiteral("%1 left at y %2").arg(name).arg(y);
        if (!near(r.right(), y, true))
            gaps << QStringLiteral("%1 right at y %2").arg(name).arg(y);
    }
    return gaps;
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

    // A page seen at the size of a print preview (60 dots per inch, the sheet at less than
    // half its size) keeps every frame line around the pictures and the captions whole.
    void framesStayWholeAtPreviewResolution()
    {
        if (tool("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        constexpr int dpi = 60;
        QTemporaryDir dir;
        SheetModel sheet;
        sheet.setScale({15, 15});
        sheet.setSize({15360, 11520});
        sheet.setBackground(0x00FFFFFF);
        sheet.setSlotTemplateFramed(true);
        sheet.setTemplateFramed(true);
        QImage light(320, 240, QImage::Format_RGB32);
        light.fill(QColor(250, 245, 225));
        // Files that are not there: each picture is drawn from its light slot bitmap.
        for (int n = 1; n <= 6; ++n) {
            const QPointF at(210.0 + (n - 1) % 3 * 5010, 1000.0 + (n - 1) / 3 * 4700);
            QVERIFY(sheet.addSlot(n, dir.filePath(QStringLiteral("gone%1.jpg").arg(n)), light,
                                  {at, QSizeF(4800 - n * 15, 3600 - n * 45)}));
            QVERIFY(
                sheet.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n), at - QPointF(0, 280)));
        }
        sheet.setCaptionsBackColour(0x00FFFFFF);
        const auto pageOf = [&sheet, &dir] {
            const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
            return writeSheetPdf(sheet, pdf, {.resolution = dpi}) ? pdfPage(pdf, 1, dir.path(), dpi)
                                                                  : QImage();
        };
        const QImage page = pageOf();
        QVERIFY(!page.isNull());
        if (const QString shots = qEnvironmentVariable("KUMI_SCREENSHOTS"); !shots.isEmpty())
            page.save(QDir(shots).filePath(QStringLiteral("pdf-frames-at-60dpi.png")));

        const QRect paint = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
                                .paintRectPixels(dpi);
        const double scale = double(paint.width()) / SheetRenderer(sheet).pixelSize().width();
        const auto onPage = [&](const QRectF& twips) {
            const QRectF pixels(twips.left() / 15, twips.top() / 15, twips.width() / 15,
                                twips.height() / 15);
            return QRectF(paint.left() + (pixels.left() + 0.5) * scale,
                          paint.top() + (pixels.top() + 0.5) * scale, (pixels.width() - 1) * scale,
                          (pixels.height() - 1) * scale);
        };
        QStringList gaps;
        for (int n = 1; n <= 6; ++n) {
            gaps << gapsInFrame(page, onPage(sheet.slot(n)->place),
                                QStringLiteral("picture %1").arg(n));
            const SheetCaption& caption = *sheet.caption(n);
            gaps << gapsInFrame(page, onPage({caption.place, sheet.captionSize(caption)}),
                                QStringLiteral("caption %1").arg(n));
        }
        QVERIFY2(gaps.isEmpty(), qPrintable(gaps.mid(0, 12).join(QStringLiteral(", "))));

        // A picture laid over the edges of two others hides their frames: none shows through.
        QVERIFY(sheet.addSlot(7, dir.filePath(QStringLiteral("gone7.jpg")), light,
                              {3000, 2000, 3000, 1500}));
        const QImage covered = pageOf();
        QVERIFY(!covered.isNull());
        const QRectF top = onPage(sheet.slot(7)->place);
        QVERIFY(gapsInFrame(covered, top, QStringLiteral("picture 7")).isEmpty());
        const QRect inside = top.toRect().adjusted(3, 3, -3, -3);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                QVERIFY2(qGray(covered.pixel(x, y)) > 200,
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }

    // Captions stand above their pictures, a little apart: a page is never cut between a
    // caption and its picture.
    void captionsStayOnTheirPicturesPage()
    {
        QTemporaryDir dir;
        SheetModel sheet;
        layRows(sheet, 8, writeStripes(dir.path()));
        for (int n = 1; n <= sheet.maxid(); ++n)
            QVERIFY(sheet.addCaption(n, 5, QStringLiteral("  N0. %1").arg(n),
                                     sheet.slot(n)->place.topLeft() - QPointF(0, 280)));
        const std::vector<int> cuts = pageCuts(sheetSpans(sheet), 1493);
        QCOMPARE(int(cuts.size()) - 1, 2);
        const auto pageOf = [&cuts](double twips) {
            const double pixels = twips / 15;
            int page = 0;
            while (page + 2 < int(cuts.size()) && pixels >= cuts[size_t(page) + 1])
                ++page;
            return page;
        };
        // Each judged by a point well inside it.
        for (int n = 1; n <= sheet.maxid(); ++n)
            QVERIFY2(pageOf(sheet.caption(n)->place.y() + 100) ==
                         pageOf(sheet.slot(n)->place.center().y()),
                     qPrintable(QString::number(n)));
    }

    // The page is drawn as a page: the captions and the title are text in embedded fonts, each
    // photo one image at the device's resolution, no larger than its own size.
    void captionsAreTextAndPhotosOneImageEach()
    {
        for (const char* name : {"pdffonts", "pdftotext", "pdfimages"})
            if (tool(name).isEmpty())
                QSKIP("pdffonts, pdftotext and pdfimages (poppler-utils) are not installed");
        QTemporaryDir dir;
        SheetModel sheet;
        sheet.setScale({15, 15});
        sheet.setSize({15360, 11520});
        sheet.setBackground(0x00FFFFFF);
        const QStringList captions{QStringLiteral("夏の海辺.jpg"),
                                   QStringLiteral("Harbour at dawn"),
                                   QStringLiteral("紅葉 Kyoto 2026")};
        // Own sizes: larger than the page draws them, and one smaller.
        const QList<QSize> sizes{{1600, 1200}, {1200, 1600}, {200, 150}};
        for (int n = 1; n <= 3; ++n) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("p%1.png").arg(n));
            QImage picture(sizes[n - 1], QImage::Format_RGB32);
            picture.fill(QColor(40 * n, 90, 160));
            QVERIFY(picture.save(path));
            const QRectF place(210.0 + (n - 1) * 5000, 1500, 4800, 3600);
            QVERIFY(sheet.addSlot(n, path, picture.scaled(320, 240), place));
            QVERIFY(sheet.addCaption(n, 1, captions[n - 1], place.topLeft() - QPointF(0, 280)));
        }
        SheetCaption title = sheet.title();
        title.text = QStringLiteral("家族のアルバム Family Album");
        title.place = {3000, 300};
        title.shown = true;
        title.look.font.setPointSizeF(14);
        sheet.setTitle(title);
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(writeSheetPdf(sheet, pdf));

        const QString fonts = runTool("pdffonts", {pdf});
        const QStringList fontRows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!fontRows.isEmpty(), qPrintable(fonts));
        for (const QString& row : fontRows) {
            // name type encoding emb sub uni object ID: every font embedded.
            const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"),
                     qPrintable(fonts));
        }
        const QString text = runTool("pdftotext", {pdf, QStringLiteral("-")});
        for (const QString& words : captions + QStringList{title.text})
            QVERIFY2(text.simplified().contains(words), qPrintable(text));

        // page num type width height ...: one image a photo.
        const QStringList images = runTool("pdfimages", {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        QCOMPARE(images.size(), 3);
        // The page is 190 mm wide at 300 dpi: 2244 pixels for the sheet's 1024, a slot of
        // 320 pixels 701 on the device.
        const QList<QSize> expected{{701, 526}, {701, 526}, {200, 150}};
        for (qsizetype i = 0; i < images.size(); ++i) {
            const QStringList columns = images[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY(columns.size() > 4);
            const QSize size(columns[3].toInt(), columns[4].toInt());
            QVERIFY2(std::abs(size.width() - expected[i].width()) <= 1 &&
                         std::abs(size.height() - expected[i].height()) <= 1,
                     qPrintable(images[i]));
        }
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
