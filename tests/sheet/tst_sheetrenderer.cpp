// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/colors.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QPainter>
#include <QTest>

using namespace kumi;

namespace {

// A started program with three captioned pictures laid by the layout step on a shown
// sheet window.
struct LaidSheet : test::ProgramFixture
{
    LaidSheet()
    {
        // The menu choice has to succeed before the pictures are written and laid.
        QVERIFY(choose("m21(0)"));
        program().composer().chooseCaptionItem(1);
        // Two landscape pictures and one portrait picture, each in its own colour, so that their
        // pixels tell them apart.
        test::writePicture(dir.path(), QStringLiteral("a.jpg"), {400, 300});
        test::writePicture(dir.path(), QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
        test::writePicture(dir.path(), QStringLiteral("c.jpg"), {400, 300}, Qt::darkRed);
        test::layFiles(program(), dir.path(),
                       {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        // The window is shown so that grabbing picture1 paints the sheet.
        form2().show();
    }
    SheetModel& sheet() { return program().sheet(); }
    // Lets the tests pass Latin-1 literals to the fixture's choose.
    bool choose(const char* item) { return ProgramFixture::choose(QString::fromLatin1(item)); }
};

// The first pixel where two pictures differ, for the failure message.
QString firstDifference(const QImage& a, const QImage& b)
{
    // A size mismatch is reported first, because the pixel walk below assumes both images have
    // equal sizes.
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    // Rows are scanned top to bottom and left to right, so the first pixel found is the first in
    // reading order.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 and %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
    // When the pictures are equal, the message is empty.
    return {};
}

QImage shownSheet(Form2& form2)
{
    // The grab is converted to RGB32, so the comparisons below meet it in one fixed format.
    return form2.picture1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestSheetRenderer : public QObject
{
    Q_OBJECT
private slots:
    void canvasAtFullSizeIsTheRenderersBand_data();
    void canvasAtFullSizeIsTheRenderersBand();
    void bandsMakeTheWholeSheet_data();
    void bandsMakeTheWholeSheet();
    void otherScalesDrawTheSameSheet_data();
    void otherScalesDrawTheSameSheet();
};

void TestSheetRenderer::canvasAtFullSizeIsTheRenderersBand_data()
{
    QTest::addColumn<QString>("change");
    // The empty change leaves the sheet exactly as the fixture laid it.
    QTest::newRow("as laid: framed opaque captions") << "";
    QTest::newRow("transparent unframed large captions") << "plain captions";
    QTest::newRow("title shown and stepped") << "title";
    QTest::newRow("picture moved over another, lower one raised") << "overlap";
    QTest::newRow("picture erased, caption edited") << "erase";
    QTest::newRow("sheet and captions coloured") << "colours";
    QTest::newRow("captions hidden") << "hidden";
}

void TestSheetRenderer::canvasAtFullSizeIsTheRenderersBand()
{
    QFETCH(QString, change);
    LaidSheet s;
    SheetModel& sheet = s.sheet();
    if (change == QLatin1String("plain captions")) {
        QVERIFY(s.choose("m121(1)"));
        QVERIFY(s.choose("m131(1)"));
        QVERIFY(s.choose("m141(2)"));
    } else if (change == QLatin1String("title")) {
        QVERIFY(s.choose("al11(1)"));
        // Moves the title 300 right and 2400 down from where it was.
        sheet.moveTitle(sheet.title().place + QPointF(300, 2400));
        sheet.setTitleText(QStringLiteral("夏の旅 2026"));
    } else if (change == QLatin1String("overlap")) {
        // Slot 2's top-left lands 900 right of and 600 below slot 1's, inside slot 1's area.
        // Raising slot 1 then puts the lower-numbered picture over it.
        sheet.moveSlot(2, sheet.slot(1)->place.topLeft() + QPointF(900, 600));
        sheet.raise({SheetPart::Slot, 1});
    } else if (change == QLatin1String("erase")) {
        sheet.eraseSlot(2);
        sheet.setCaptionText(3, QStringLiteral("海辺の夕日"));
    } else if (change == QLatin1String("colours")) {
        sheet.setBackground(rgbValue(200, 230, 250));
        sheet.setCaptionsBackColour(rgbValue(255, 255, 192));
    } else if (change == QLatin1String("hidden")) {
        QVERIFY(s.choose("m11(6)"));
    }

    const QImage shown = shownSheet(s.form2());
    const SheetRenderer renderer(sheet);
    // At scale 1 the renderer's size is the canvas widget's size.
    QCOMPARE(renderer.pixelSize(), shown.size());
    // One band from row 0 covering every row of the sheet.
    const QImage drawn = renderer.renderBand(0, shown.height());
    QVERIFY2(drawn == shown, qPrintable(firstDifference(drawn, shown)));
    // The canvas paints only what is exposed, and that part is the same: a part across
    // pictures and captions, not on whole pixels of anything.
    const QRect part(37, 23, 311, 157);
    const QImage exposed =
        s.form2().picture1()->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    // The same rectangle cut from the full render is what the partly exposed canvas should paint.
    const QImage expected = drawn.copy(part);
    QVERIFY2(exposed == expected, qPrintable(firstDifference(exposed, expected)));
}

void TestSheetRenderer::bandsMakeTheWholeSheet_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("bands of 1 row") << 1;
    QTest::newRow("bands of 37 rows, across pictures and captions") << 37;
    QTest::newRow("one band taller than the sheet") << 5000;
}

void TestSheetRenderer::bandsMakeTheWholeSheet()
{
    QFETCH(int, rows);
    LaidSheet s;
    QVERIFY(s.choose("al11(1)"));
    const SheetRenderer renderer(s.sheet());
    const QSize size = renderer.pixelSize();
    QImage stitched(size, QImage::Format_RGB32);
    // Magenta shows up as a mismatch in any row that no band covers.
    stitched.fill(Qt::magenta);
    QPainter painter(&stitched);
    for (int top = 0; top < size.height(); top += rows) {
        const QImage band = renderer.renderBand(top, rows);
        // Only the last band is shorter. A sheet 100 rows high in bands of 37 gets bands of 37, 37
        // and 26 rows, and a band of 5000 rows is cut to the sheet's height.
        QCOMPARE(band.height(), std::min(rows, size.height() - top));
        painter.drawImage(0, top, band);
    }
    painter.end();
    const QImage shown = shownSheet(s.form2());
    QVERIFY2(stitched == shown, qPrintable(firstDifference(stitched, shown)));
    // A band starting at the sheet's bottom edge has no rows and comes back null.
    QVERIFY(renderer.renderBand(size.height(), rows).isNull());
}

void TestSheetRenderer::otherScalesDrawTheSameSheet_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("print resolution, 300 / 96") << 300.0 / 96;
}

void TestSheetRenderer::otherScalesDrawTheSameSheet()
{
    QFETCH(double, scale);
    LaidSheet s;
    const SheetRenderer renderer(s.sheet());
    const QSize one = renderer.pixelSize();
    // Each side is scaled and rounded up. A width of 801 at scale 0.5 gives ceil(400.5) = 401.
    const QSize scaled = renderer.pixelSize(scale);
    QCOMPARE(scaled,
             QSize(int(std::ceil(one.width() * scale)), int(std::ceil(one.height() * scale))));
    // A band through the middle of picture 3, drawn at the scale: its centre shows the
    // picture's colour as the screen does.
    const QImage shown = shownSheet(s.form2());
    const QRectF place = s.sheet().slot(3)->place;
    // The place is divided by 15 to find the matching pixel on the screen grab, which is drawn at
    // scale 1.
    const QPoint centre(int(place.center().x() / 15), int(place.center().y() / 15));
    const int row = int(centre.y() * scale);
    // Five rows starting two above the scaled centre row, so band row 2 is the centre.
    const QImage band = renderer.renderBand(row - 2, 5, scale);
    QCOMPARE(band.width(), scaled.width());
    const QColor drawn = band.pixelColor(int(centre.x() * scale), 2);
    const QColor expected = shown.pixelColor(centre);
    // Each channel may differ by less than 24, because scaling blends neighbouring pixels.
    QVERIFY2(qAbs(drawn.red() - expected.red()) < 24 &&
                 qAbs(drawn.green() - expected.green()) < 24 &&
                 qAbs(drawn.blue() - expected.blue()) < 24,
             qPrintable(drawn.name() + QLatin1Char(' ') + expected.name()));
}

QTEST_MAIN(TestSheetRenderer)
#include "tst_sheetrenderer.moc"
