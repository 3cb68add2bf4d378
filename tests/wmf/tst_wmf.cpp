// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "picture/wmf/wmf.h"
#include "testfiles.h"
#include "wmfbuilder.h"

using kumi::test::fn;
using kumi::test::makeDib;
using kumi::test::WmfBuilder;
using kumi::wmf::Fn;
namespace wmf = kumi::wmf;

namespace {

// Pixels are compared with these colours exactly through QCOMPARE; white is what the tests expect
// wherever nothing was drawn.
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);
const QColor green(0, 160, 0);
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

// Pen and brush styles and modes as the records store them.
enum {
    psSolid = 0,
    psNull = 5,
    bsSolid = 0,
    bsNull = 1,
    bsHatched = 2,
    hsHorizontal = 0,
    hsCross = 4
};
// The values setPolyFillMode, setBkMode and setMapMode take in these tests.
enum { alternate = 1, winding = 2, transparent = 1, opaque = 2, mmAnisotropic = 8, mmHiMetric = 3 };

// A red brush and no pen, selected: shapes come out as plain red areas.
WmfBuilder redFill()
{
    // The brush is created into object slot 0 and selected, then the null pen into slot 1, so an
    // area test sees only the brush's red.
    WmfBuilder b;
    b.createBrush(bsSolid, red).selectObject(0).createPen(psNull, 0, black).selectObject(1);
    return b;
}

QByteArray sjis(const QString& text)
{
    // Encodes to the CP932 code page, so face names and text reach the records as bytes in that
    // encoding.
    QStringEncoder encoder("CP932");
    return encoder.encode(text);
}

int darkPixels(const QImage& image, const QRect& area)
{
    // Counts the pixels whose grey level is under 128 within area; QRect's right and bottom are
    // inclusive, so the loops cover every pixel of the area.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

} // namespace

class TestWmf : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeWmf_data();
    void looksLikeWmf();
    void ownSize_data();
    void ownSize();
    void pixels_data();
    void pixels();
    void textPlacement_data();
    void textPlacement();
    void textGlyphs_data();
    void textGlyphs();
    void hostile_data();
    void hostile();
    void renderSizeIsCapped_data();
    void renderSizeIsCapped();
    void hostileWorkIsBounded_data();
    void hostileWorkIsBounded();
    void shapesReachingFarOutsideDrawAsCutAtTheEdge_data();
    void shapesReachingFarOutsideDrawAsCutAtTheEdge();
    void projectFiles_data();
    void projectFiles();
    void sharedCorpus_data();
    void sharedCorpus();
};

void TestWmf::looksLikeWmf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("looks");
    // Builder files with and without a placeable header are accepted; the other rows are other
    // formats or too short and must be rejected.
    QTest::newRow("placeable") << WmfBuilder().bytes() << true;
    QTest::newRow("standard header") << WmfBuilder().noPlaceable().bytes() << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("three bytes of a key") << QByteArray::fromHex("d7cdc6") << false;
    QTest::newRow("BMP") << QByteArray("BM\x36\0\0\0\0\0", 8) << false;
    QTest::newRow("enhanced metafile") << QByteArray::fromHex("010000006c000000") << false;
    QTest::newRow("header size 0, type 7") << QByteArray::fromHex("0700000000030000") << false;
}

void TestWmf::looksLikeWmf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, looks);
    QCOMPARE(wmf::looksLikeWmf(bytes), looks);
}

void TestWmf::ownSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("himetric");
    // One inch at 1440 units per inch is 2540 hundredths of a millimetre on each side.
    QTest::newRow("placeable: one inch square at 1440")
        << WmfBuilder().placeable({0, 0, 1440, 1440}, 1440).bytes() << QSize(2540, 2540);
    // The expected size matches a box 1000 by 500 units at 1000 per inch, that is one inch by half
    // an inch: 2540 x 1270. The negative corner does not change it.
    QTest::newRow("placeable: box with negative corner")
        << WmfBuilder().placeable({-500, -250, 1000, 500}, 1000).bytes() << QSize(2540, 1270);
    // Without a placeable header the window extent gives the size, read here at 96 units per inch:
    // 96 x 48 units comes to 2540 x 1270.
    QTest::newRow("no placeable header: anisotropic window at 96 per inch")
        << WmfBuilder().noPlaceable().setMapMode(mmAnisotropic).setWindowExt(96, 48).bytes()
        << QSize(2540, 1270);
    // In this map mode a unit is already a hundredth of a millimetre, so the extent comes through
    // unchanged.
    QTest::newRow("no placeable header: window in hundredths of a millimetre")
        << WmfBuilder().noPlaceable().setMapMode(mmHiMetric).setWindowExt(1000, 500).bytes()
        << QSize(1000, 500);
    // The negative height counts by its size: 96 by 96 units at 96 per inch is one inch square.
    QTest::newRow("no placeable header: flipped window")
        << WmfBuilder().noPlaceable().setWindowOrg(0, 96).setWindowExt(96, -96).bytes()
        << QSize(2540, 2540);
    QByteArray badChecksum =
        WmfBuilder().placeable({0, 0, 1440, 1440}, 1440).setWindowExt(192, 96).bytes();
    // Byte 20 is the low byte of the placeable header's checksum, so changing it makes the
    // one-inch box unusable; the 192 x 96 window at 96 per inch then gives 5080 x 2540.
    badChecksum[20] = char(badChecksum[20] ^ 0x55);
    QTest::newRow("placeable checksum wrong: the window gives the size")
        << badChecksum << QSize(5080, 2540);
}

void TestWmf::ownSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, himetric);
    // The expected size is wrapped in an optional, so a refused file, which returns nullopt, fails
    // the comparison.
    QCOMPARE(wmf::ownSizeHimetric(bytes), std::optional<QSize>(himetric));
}

void TestWmf::pixels_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    // The line is 6 units wide along y = 50. The point (50, 40) is 10 units off it and (96, 50) is
    // 6 units past its end, both beyond its half-width of 3.
    const QByteArray line = WmfBuilder()
                                .createPen(psSolid, 6, blue)
                                .selectObject(0)
                                .moveTo(10, 50)
                                .lineTo(90, 50)
                                .bytes();
    QTest::newRow("line: on it") << line << QPoint(50, 50) << blue;
    QTest::newRow("line: beside it") << line << QPoint(50, 40) << white;
    QTest::newRow("line: past its end") << line << QPoint(96, 50) << white;

    const QByteArray polyline = WmfBuilder()
                                    .createPen(psSolid, 4, green)
                                    .selectObject(0)
                                    .polyline({{10, 10}, {90, 10}, {90, 90}})
                                    .bytes();
    QTest::newRow("polyline: first segment") << polyline << QPoint(50, 10) << green;
    QTest::newRow("polyline: second segment") << polyline << QPoint(90, 50) << green;
    // A closing side would run from (90, 90) back to (10, 10) through (50, 50), so that point
    // staying white shows the polyline was not closed.
    QTest::newRow("polyline: not closed") << polyline << QPoint(50, 50) << white;

    // Rectangles in these tests are x, y, width, height, as the halved window below shows. This
    // one covers 20 to 80, with a red inside and an outline in the 4-wide blue pen.
    const QByteArray rect = WmfBuilder()
                                .createBrush(bsSolid, red)
                                .selectObject(0)
                                .createPen(psSolid, 4, blue)
                                .selectObject(1)
                                .rectangle({20, 20, 60, 60})
                                .bytes();
    QTest::newRow("rectangle: inside is the brush") << rect << QPoint(50, 50) << red;
    QTest::newRow("rectangle: edge is the pen") << rect << QPoint(20, 50) << blue;
    QTest::newRow("rectangle: outside") << rect << QPoint(10, 50) << white;

    // The ellipse fills the box from 10 to 90, so it is centred at (50, 50) with radius 40; the
    // point (14, 14) lies about 51 from the centre, outside it.
    const QByteArray ellipse = redFill().ellipse({10, 10, 80, 80}).bytes();
    QTest::newRow("ellipse: centre") << ellipse << QPoint(50, 50) << red;
    QTest::newRow("ellipse: corner of its box") << ellipse << QPoint(14, 14) << white;

    // With corner ellipses of 40, the top left rounding is an arc of radius 20 centred at (30,
    // 30). The point (13, 13) is about 24 from that centre, so it is outside, while (12, 50) lies
    // on the straight side.
    const QByteArray roundRect = redFill().roundRect({10, 10, 80, 80}, 40, 40).bytes();
    QTest::newRow("round rectangle: side") << roundRect << QPoint(12, 50) << red;
    QTest::newRow("round rectangle: rounded corner") << roundRect << QPoint(13, 13) << white;

    // Counter-clockwise from three o'clock to twelve: the upper right quarter.
    const QByteArray pie =
        redFill().arcLike(fn(Fn::Pie), {0, 0, 100, 100}, {100, 50}, {50, 0}).bytes();
    // With y growing downwards, (70, 30) lies up and to the right of the centre, (30, 70) down and
    // to the left, and (30, 30) in the quarter that comes next counter-clockwise.
    QTest::newRow("pie: its quarter") << pie << QPoint(70, 30) << red;
    QTest::newRow("pie: the opposite quarter") << pie << QPoint(30, 70) << white;
    QTest::newRow("pie: the quarter after it") << pie << QPoint(30, 30) << white;
    const QByteArray chord =
        redFill().arcLike(fn(Fn::Chord), {0, 0, 100, 100}, {100, 50}, {50, 0}).bytes();
    // The chord cuts along the line from (100, 50) to (50, 0), where y = x - 50. The point (80,
    // 20) lies above that line and inside the circle; (45, 55) lies on the centre's side.
    QTest::newRow("chord: beyond its cord") << chord << QPoint(80, 20) << red;
    QTest::newRow("chord: centre stays out") << chord << QPoint(45, 55) << white;

    // Two squares, one inside the other, wound the same way.
    const QList<QList<QPoint>> nested = {{{10, 10}, {90, 10}, {90, 90}, {10, 90}},
                                         {{30, 30}, {70, 30}, {70, 70}, {30, 70}}};
    // Alternate fills where a ray crosses an odd number of edges: one edge at the ring's (20, 50),
    // two at (50, 50). Winding adds up the edge directions, which are the same here, so the centre
    // counts 2 and is filled.
    const QByteArray polyAlternate =
        redFill().setPolyFillMode(alternate).polyPolygon(nested).bytes();
    const QByteArray polyWinding = redFill().setPolyFillMode(winding).polyPolygon(nested).bytes();
    QTest::newRow("poly-polygon alternate: ring") << polyAlternate << QPoint(20, 50) << red;
    QTest::newRow("poly-polygon alternate: hole") << polyAlternate << QPoint(50, 50) << white;
    QTest::newRow("poly-polygon winding: ring") << polyWinding << QPoint(20, 50) << red;
    QTest::newRow("poly-polygon winding: centre filled") << polyWinding << QPoint(50, 50) << red;
    // A five-pointed star drawn in one stroke: its middle is wound twice.
    const QList<QPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // The star's middle has a winding count of 2: even, so empty, under alternate, and non-zero,
    // so filled, under winding. The point (50, 15) lies in one of the points, which is covered
    // once.
    QTest::newRow("star alternate: middle empty")
        << redFill().setPolyFillMode(alternate).polygon(star).bytes() << QPoint(50, 50) << white;
    QTest::newRow("star winding: middle filled")
        << redFill().setPolyFillMode(winding).polygon(star).bytes() << QPoint(50, 50) << red;
    QTest::newRow("star: a point") << redFill().polygon(star).bytes() << QPoint(50, 15) << red;

    // Horizontal hatching lies on the fifth row of every eight pixels.
    const QByteArray hatchClear = WmfBuilder()
                                      .setBkMode(transparent)
                                      .createBrush(bsHatched, blue, hsHorizontal)
                                      .selectObject(0)
                                      .createPen(psNull, 0, black)
                                      .selectObject(1)
                                      .rectangle({0, 0, 100, 100})
                                      .bytes();
    // Row 44 is 4 past a multiple of 8, which makes it the fifth row of its group; row 42 is the
    // third row, and the transparent background leaves it white.
    QTest::newRow("hatch: on a hatch line") << hatchClear << QPoint(33, 44) << blue;
    QTest::newRow("hatch: between lines, transparent") << hatchClear << QPoint(33, 42) << white;
    const QByteArray hatchOpaque = WmfBuilder()
                                       .setBkMode(opaque)
                                       .setBkColor(green)
                                       .createBrush(bsHatched, blue, hsCross)
                                       .selectObject(0)
                                       .createPen(psNull, 0, black)
                                       .selectObject(1)
                                       .rectangle({0, 0, 100, 100})
                                       .bytes();
    // The cross hatch adds vertical lines at the same place in each group of columns, so x = 36, 4
    // past 32, is blue. The point (33, 42) lies on neither kind of line, and opaque mode paints it
    // the background green.
    QTest::newRow("cross hatch: vertical line") << hatchOpaque << QPoint(36, 41) << blue;
    QTest::newRow("cross hatch: background colour") << hatchOpaque << QPoint(33, 42) << green;

    // y counts upwards: logical 0 is the bottom of the picture.
    const QByteArray flipped = redFill()
                                   .setMapMode(mmAnisotropic)
                                   .setWindowOrg(0, 100)
                                   .setWindowExt(100, -100)
                                   .rectangle({0, 0, 100, 30})
                                   .bytes();
    // An origin of 0, 100 with an extent of -100 maps logical y to 100 - y, so the rectangle from
    // 0 to 30 lands on pixel rows 70 to 100.
    QTest::newRow("flipped extent: low y at the bottom") << flipped << QPoint(50, 85) << red;
    QTest::newRow("flipped extent: top stays clear") << flipped << QPoint(50, 15) << white;
    // A window twice the box: everything is drawn at half size.
    const QByteArray scaled = redFill()
                                  .setMapMode(mmAnisotropic)
                                  .setWindowOrg(0, 0)
                                  .setWindowExt(200, 200)
                                  .rectangle({100, 100, 100, 100})
                                  .bytes();
    // A 200-unit window over the 100-pixel picture halves everything: the rectangle from 100 to
    // 200 becomes pixels 50 to 100.
    QTest::newRow("window extent: scaled down") << scaled << QPoint(75, 75) << red;
    QTest::newRow("window extent: nothing beyond") << scaled << QPoint(45, 45) << white;

    const QByteArray clipped =
        redFill().intersectClipRect({0, 0, 50, 100}).rectangle({0, 0, 100, 100}).bytes();
    QTest::newRow("intersect clip: inside") << clipped << QPoint(25, 50) << red;
    QTest::newRow("intersect clip: outside") << clipped << QPoint(75, 50) << white;
    const QByteArray excluded =
        redFill().excludeClipRect({25, 25, 50, 50}).rectangle({0, 0, 100, 100}).bytes();
    // The excluded square runs from 25 to 75, so the hole takes in (50, 50) but not (10, 10).
    QTest::newRow("exclude clip: the hole") << excluded << QPoint(50, 50) << white;
    QTest::newRow("exclude clip: around it") << excluded << QPoint(10, 10) << red;
    const QByteArray restored = redFill()
                                    .saveDc()
                                    .intersectClipRect({0, 0, 10, 10})
                                    .restoreDc(-1)
                                    .rectangle({0, 0, 100, 100})
                                    .bytes();
    // restoreDc(-1) goes back to the most recently saved state, which was saved before the 10 x 10
    // clip, so the whole rectangle is painted.
    QTest::newRow("restore dc: clip lifted") << restored << QPoint(50, 50) << red;

    const QList<QRgb> quarters = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 160, 0),
                                  qRgb(255, 255, 0)};
    // At each depth a 2 x 2 bitmap is stretched over 100 x 100, giving each source pixel a
    // 50-pixel quarter; the sample points at 20 and 80 fall inside the quarters.
    for (const int bits : {1, 4, 8, 24, 32}) {
        // A 1-bit bitmap holds only two colours, so that depth uses red and blue set crosswise
        // instead of the four quarter colours.
        const QList<QRgb> pixels =
            bits == 1 ? QList<QRgb>{quarters[0], quarters[1], quarters[1], quarters[0]} : quarters;
        const QByteArray dib =
            WmfBuilder().stretchDib({0, 0, 100, 100}, makeDib(2, 2, bits, pixels)).bytes();
        const QByteArray name = QByteArray::number(bits) + "-bit DIB: ";
        QTest::newRow(name + "top left") << dib << QPoint(20, 20) << QColor(pixels[0]);
        QTest::newRow(name + "top right") << dib << QPoint(80, 20) << QColor(pixels[1]);
        QTest::newRow(name + "bottom left") << dib << QPoint(20, 80) << QColor(pixels[2]);
        QTest::newRow(name + "bottom right") << dib << QPoint(80, 80) << QColor(pixels[3]);
    }
    // A width of -100 starting at x = 100 draws the bitmap right to left, so the top left of the
    // picture shows the bitmap's top right pixel.
    const QByteArray mirrored =
        WmfBuilder().stretchDib({100, 0, -100, 100}, makeDib(2, 2, 24, quarters)).bytes();
    // Bitmap rows are stored bottom row first, and the source rectangle counts from there.
    const QByteArray firstStoredPixel =
        WmfBuilder()
            .stretchDib({0, 0, 100, 100}, makeDib(2, 2, 24, quarters), 0x00CC0020, {0, 0, 1, 1})
            .bytes();
    // A single source pixel fills the whole 100 x 100 area, so (80, 20), which would be in the top
    // right quarter of the full bitmap, shows that one pixel.
    QTest::newRow("DIB source rectangle: bottom left pixel")
        << firstStoredPixel << QPoint(80, 20) << QColor(quarters[2]);
    // Run-length coded: the bottom row four of colour 1, the top row four of colour 0.
    QByteArray rle = makeDib(4, 2, 8,
                             {qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255),
                              qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(255, 0, 0)})
                         .left(48);
    rle[16] = 1;
    rle += QByteArray::fromHex("040100000400"
                               "0001");
    // Stretched to 100 pixels, each of the two bitmap rows takes a 50-pixel band: y = 15 samples
    // the top row and y = 85 the bottom row.
    const QByteArray rleFile = WmfBuilder().stretchDib({0, 0, 100, 100}, rle).bytes();
    QTest::newRow("run-length DIB: top row") << rleFile << QPoint(50, 15) << blue;
    QTest::newRow("run-length DIB: bottom row") << rleFile << QPoint(50, 85) << red;
    QTest::newRow("DIB with negative width: mirrored")
        << mirrored << QPoint(20, 20) << QColor(quarters[1]);
    const QByteArray pattern =
        WmfBuilder()
            .createPatternBrush(makeDib(2, 1, 24, {qRgb(255, 0, 0), qRgb(0, 0, 255)}))
            .selectObject(0)
            .createPen(psNull, 0, black)
            .selectObject(1)
            .rectangle({0, 0, 100, 100})
            .bytes();
    // The 2 x 1 pattern repeats every two pixels across, with red in even columns and blue in odd
    // ones on every row.
    QTest::newRow("DIB pattern brush: even column") << pattern << QPoint(40, 40) << red;
    QTest::newRow("DIB pattern brush: odd column") << pattern << QPoint(41, 40) << blue;

    const QByteArray pixel = WmfBuilder().setPixel({30, 40}, green).bytes();
    QTest::newRow("set pixel: the pixel") << pixel << QPoint(30, 40) << green;
    // The diagonal neighbour must stay white, because only the one pixel is set.
    QTest::newRow("set pixel: its neighbour") << pixel << QPoint(31, 41) << white;
    const QByteArray patCopy = WmfBuilder()
                                   .createBrush(bsSolid, blue)
                                   .selectObject(0)
                                   .patBlt({0, 0, 50, 50}, 0x00F00021)
                                   .bytes();
    QTest::newRow("pattern copy: inside") << patCopy << QPoint(25, 25) << blue;
    QTest::newRow("pattern copy: outside") << patCopy << QPoint(75, 75) << white;
    // The whole picture is red first. Inverting each channel of red 255, 0, 0 in the left half
    // gives 0, 255, 255.
    const QByteArray inverted =
        redFill().rectangle({0, 0, 100, 100}).patBlt({0, 0, 50, 100}, 0x00550009).bytes();
    QTest::newRow("destination invert: red becomes cyan")
        << inverted << QPoint(25, 50) << QColor(0, 255, 255);
    QTest::newRow("destination invert: only its rectangle") << inverted << QPoint(75, 50) << red;
    // Under the xor pen these rows name, blue over white gives 255, 255, 0. The second rectangle
    // xors blue again over the left half, which brings it back to white.
    const QByteArray xorPen = WmfBuilder()
                                  .createPen(psNull, 0, black)
                                  .selectObject(0)
                                  .createBrush(bsSolid, blue)
                                  .selectObject(1)
                                  .setRop2(7)
                                  .rectangle({0, 0, 100, 100})
                                  .rectangle({0, 0, 50, 100})
                                  .bytes();
    QTest::newRow("xor pen: once over white") << xorPen << QPoint(75, 50) << QColor(255, 255, 0);
    QTest::newRow("xor pen: twice is white again") << xorPen << QPoint(25, 50) << white;
    // The red brush takes slot 0 and is then deleted; the blue brush takes the freed slot 0, so
    // selecting 0 picks blue.
    const QByteArray deleted = WmfBuilder()
                                   .createBrush(bsSolid, red)
                                   .deleteObject(0)
                                   .createBrush(bsSolid, blue)
                                   .selectObject(0)
                                   .rectangle({0, 0, 100, 100})
                                   .bytes();
    QTest::newRow("deleted object: its slot is reused") << deleted << QPoint(50, 50) << blue;
}

void TestWmf::pixels()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    // The file is drawn into a 100 x 100 image; a nullopt result means the file was refused, and
    // QVERIFY then fails.
    const std::optional<QImage> image = wmf::render(bytes, QSize(100, 100));
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(100, 100));
    QCOMPARE(image->pixelColor(at), expected);
}

void TestWmf::textPlacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("inked");
    QTest::addColumn<QRect>("clear");

    // Flags as the text-align record holds them; 0 gives the left, top placement of the first row.
    enum { taRight = 2, taCenter = 6, taBottom = 8, taBaseline = 24 };
    // Capital I on a 200 x 200 picture: a 40-pixel font, no descenders.
    auto text = [](int align, int escapement = 0) {
        WmfBuilder b;
        // A 200-unit box at 96 per inch drawn at 200 x 200 makes one unit one pixel, so (100, 100)
        // is the picture's middle. The transparent mode leaves ink only where the glyphs are.
        b.placeable({0, 0, 200, 200}, 96)
            .setBkMode(transparent)
            .createFont(-40, 0, "DejaVu Sans", escapement)
            .selectObject(0)
            .setTextAlign(align);
        return b;
    };
    const QPoint at(100, 100);
    // Each row gives an area that must hold ink and one that must hold none. The clear areas stop
    // two pixels short of the point: for text starting at x = 100, the clear area is x 0 to 97.
    QTest::newRow("left, top: below and right of the point")
        << text(0).textOut(at, "III").bytes() << QRect(100, 100, 100, 50) << QRect(0, 0, 98, 200);
    QTest::newRow("right: ends at the point") << text(taRight).textOut(at, "III").bytes()
                                              << QRect(0, 100, 100, 50) << QRect(102, 0, 98, 200);
    QTest::newRow("centre: both sides of the point")
        << text(taCenter).textOut(at, "IIII").bytes() << QRect(100, 100, 100, 50)
        << QRect(0, 0, 70, 200);
    QTest::newRow("baseline: above the point") << text(taBaseline).textOut(at, "III").bytes()
                                               << QRect(100, 50, 100, 50) << QRect(0, 102, 200, 98);
    QTest::newRow("bottom: above the point") << text(taBottom).textOut(at, "III").bytes()
                                             << QRect(100, 50, 100, 50) << QRect(0, 102, 200, 98);
    // An escapement of 900 tenths of a degree turns the baseline to run upwards from (100, 100).
    // The ink is expected in x 50 to 99 above the point, and nothing from x = 104 on.
    QTest::newRow("escapement 90 degrees: runs upwards")
        << text(taBaseline, 900).textOut(at, "IIII").bytes() << QRect(50, 0, 50, 100)
        << QRect(104, 0, 96, 200);
    // The record's spacing puts the second I 80 units after the first one, which starts at x = 20,
    // so it lands at 100; nothing may be drawn from 40 to 99.
    QTest::newRow("spacing from the record: second letter 80 units on")
        << text(0).extTextOut({20, 100}, "II", {80, 10}).bytes() << QRect(100, 100, 30, 50)
        << QRect(40, 0, 60, 200);
    QTest::newRow("justification: the space takes the extra width")
        << text(0).setTextJustification(80, 1).textOut({20, 100}, "I I").bytes()
        << QRect(110, 100, 40, 50) << QRect(60, 0, 45, 200);
    // With no text, the record only fills its rectangle in the background colour, green here, from
    // 20 to 80.
    QTest::newRow("opaque rectangle without text")
        << text(0).setBkColor(green).extTextOut({0, 0}, {}, {}, 2, {20, 20, 60, 60}).bytes()
        << QRect(20, 20, 60, 60) << QRect(90, 0, 110, 200);
    // Six letters starting at x = 20 would run past 60, but the rectangle from 0 to 60 cuts the
    // ink off there.
    QTest::newRow("clipped to its rectangle")
        << text(0).extTextOut({20, 100}, "IIIIII", {}, 4, {0, 0, 60, 200}).bytes()
        << QRect(20, 100, 40, 50) << QRect(62, 0, 138, 200);
}

void TestWmf::textPlacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, inked);
    QFETCH(QRect, clear);
    const std::optional<QImage> image = wmf::render(bytes, QSize(200, 200));
    QVERIFY(image);
    // Counts every pixel that is not pure white, so antialiased edges count as ink too.
    auto ink = [&](const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image->pixel(x, y) != qRgb(255, 255, 255);
        return count;
    };
    QVERIFY2(ink(inked) > 20, "no ink where the text belongs");
    QCOMPARE(ink(clear), 0);
}

void TestWmf::textGlyphs_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("textBytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");

    // Face and text are stored as encoded bytes. Each row also gives the text those bytes must
    // decode to and the family the face must be drawn in.
    QTest::newRow("CP932 Japanese in a missing Windows face: IPA Gothic")
        << sjis(QStringLiteral("ＭＳ ゴシック")) << 128 << sjis(QStringLiteral("日本語"))
        << QStringLiteral("日本語") << QStringLiteral("IPAGothic");
    QTest::newRow("CP932 in a proportional face: IPA P Gothic")
        << sjis(QStringLiteral("ＭＳ Ｐゴシック")) << 128 << sjis(QStringLiteral("ｶﾅ～①"))
        << QStringLiteral("ｶﾅ～①") << QStringLiteral("IPAPGothic");
    QTest::newRow("Windows-1252 accents")
        << QByteArray("DejaVu Sans") << 0 << QByteArray("\xe4\xf6\x80") << QStringLiteral("äö€")
        << QStringLiteral("DejaVu Sans");
    // Under the Symbol face, the Latin letters a, b, g, p must come out as the Greek letters this
    // row names.
    QTest::newRow("Symbol letters are Greek") << QByteArray("Symbol") << 2 << QByteArray("abgp")
                                              << QStringLiteral("αβγπ") << QStringLiteral("serif");
}

void TestWmf::textGlyphs()
{
    QFETCH(QByteArray, face);
    QFETCH(int, charset);
    QFETCH(QByteArray, textBytes);
    QFETCH(QString, text);
    QFETCH(QString, family);
    // Text at (10, 20) in a 40-pixel font, on a 200 x 100 box at 96 per inch drawn at 200 x 100,
    // so one unit is one pixel.
    const QByteArray bytes = WmfBuilder()
                                 .placeable({0, 0, 200, 100}, 96)
                                 .setBkMode(transparent)
                                 .createFont(-40, charset, face)
                                 .selectObject(0)
                                 .textOut({10, 20}, textBytes)
                                 .bytes();
    const std::optional<QImage> image = wmf::render(bytes, QSize(200, 100));
    QVERIFY(image);

    // The decoded text drawn by Qt in the family the face should come out in.
    QImage expected(200, 100, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QFont font(family);
        // Turns 40 pixels into points at the image's dpi: at 96 dpi that is 30 points, which Qt
        // draws 40 pixels high again.
        font.setPointSizeF(40 * 72.0 / expected.logicalDpiY());
        font.setKerning(false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // With the default top alignment, the top of the text line is at y = 20, so Qt's baseline
        // goes one ascent lower.
        painter.drawText(QPointF(10, 20 + QFontMetricsF(font, &expected).ascent()), text);
    }
    const int inked = darkPixels(expected, expected.rect());
    QVERIFY2(inked > 300, "the reference text has ink");
    int same = 0;
    int differ = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Both images are reduced to dark or light at grey 128; same counts pixels dark in
            // both images, differ counts pixels dark in only one.
            const bool a = qGray(image->pixel(x, y)) < 128;
            const bool b = qGray(expected.pixel(x, y)) < 128;
            same += a && b;
            differ += a != b;
        }
    }
    // At least 90 % of the reference's dark pixels must be dark in the render, and fewer than 10 %
    // of that count may differ: with 1000 reference pixels, over 900 must be shared and under 100
    // may differ.
    QVERIFY2(same > inked * 9 / 10,
             qPrintable(QStringLiteral("%1 of %2 dark pixels in place").arg(same).arg(inked)));
    QVERIFY2(differ < inked / 10, qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
}

void TestWmf::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("refused");
    // For files that play: a pixel the bad record must not have touched, and one a
    // good record after it must have painted red.
    QTest::addColumn<QPoint>("untouched");

    // A default QPoint, never read, because refused files return before any pixel is checked.
    const QPoint none;
    // The rows marked refused break the header or leave no usable size, so render and
    // ownSizeHimetric must both give nullopt.
    QTest::newRow("empty file") << QByteArray() << true << none;
    QTest::newRow("header cut at 10 bytes")
        << WmfBuilder().noPlaceable().bytes().left(10) << true << none;
    QTest::newRow("placeable header alone") << WmfBuilder().bytes().left(22) << true << none;
    QByteArray badType = WmfBuilder().noPlaceable().bytes();
    // Setting byte 0 to 7 and byte 2 to 0 gives the header type 7 and size 0 that the row names.
    badType[0] = 7;
    badType[2] = 0;
    QTest::newRow("header type 7, size 0") << badType << true << none;
    QTest::newRow("record size 0")
        << WmfBuilder().recordWithSize(0, 0x041B, {}).bytes() << true << none;
    QTest::newRow("record size 1")
        << WmfBuilder().recordWithSize(1, 0x041B, {}).bytes() << true << none;
    // With the checksum broken the placeable box is not used, and unlike the ownSize row this file
    // has no window record to give a size instead.
    QByteArray badChecksum = WmfBuilder().bytes();
    badChecksum[20] = char(badChecksum[20] ^ 0x55);
    QTest::newRow("placeable checksum wrong, no window") << badChecksum << true << none;
    QTest::newRow("placeable units per inch 0, no window")
        << WmfBuilder().placeable({0, 0, 100, 100}, 0).bytes() << true << none;
    QTest::newRow("placeable box empty, no window")
        << WmfBuilder().placeable({0, 0, 0, 0}, 96).bytes() << true << none;
    QTest::newRow("placeable box 65535 inches wide")
        << WmfBuilder().placeable({-32768, -32768, 65535, 65535}, 1).bytes() << true << none;
    QTest::newRow("no placeable header, window extent 0")
        << WmfBuilder().noPlaceable().setWindowExt(0, 0).bytes() << true << none;

    // Outside the red rectangle from 20 to 80 that thenRed draws, so it shows whether a bad record
    // painted over the picture.
    const QPoint corner(5, 5);
    // Adds a good red rectangle from 20 to 80 after the bad records, so (50, 50) turning red shows
    // that playing went on past them.
    auto thenRed = [](WmfBuilder b) {
        return b.createBrush(bsSolid, red).selectObject(0).rectangle({20, 20, 60, 60}).bytes();
    };
    // Here the good rectangle comes first, and the record after it gives a size far beyond the end
    // of the file.
    QTest::newRow("record running past the end: what came before plays")
        << redFill()
               .rectangle({20, 20, 60, 60})
               .recordWithSize(0x7FFFFFFF, fn(Fn::Polygon), {3})
               .bytes()
        << false << corner;
    QTest::newRow("polygon of 32767 points holding 3")
        << thenRed(WmfBuilder().record(fn(Fn::Polygon), {32767, 0, 0, 100, 0, 100, 100})) << false
        << corner;
    QTest::newRow("polyline of -1 points")
        << thenRed(WmfBuilder().record(fn(Fn::Polyline), {-1, 0, 0, 100, 100})) << false << corner;
    QTest::newRow("poly-polygon of 30000-point polygons")
        << thenRed(
               WmfBuilder().record(fn(Fn::PolyPolygon), {2, 30000, 30000, 0, 0, 100, 0, 100, 100}))
        << false << corner;
    QTest::newRow("object index past the table") << thenRed(WmfBuilder()
                                                                .createBrush(bsSolid, blue)
                                                                .selectObject(9999)
                                                                .selectObject(-1)
                                                                .deleteObject(500)
                                                                .rectangle({0, 0, 10, 10})
                                                                .deleteObject(0))
                                                 << false << corner;
    // With a table of one slot, the blue brush finds no room. Selecting 0 picks red and selecting
    // 1 finds nothing, so the rectangle is filled red.
    QTest::newRow("object table full: the extra brush is dropped")
        << WmfBuilder()
               .objectSlots(1)
               .createBrush(bsSolid, red)
               .createBrush(bsSolid, blue)
               .selectObject(0)
               .selectObject(1)
               .rectangle({20, 20, 60, 60})
               .bytes()
        << false << corner;
    QTest::newRow("restore without save")
        << thenRed(WmfBuilder().restoreDc(-5).restoreDc(3).restoreDc(-32768)) << false << corner;
    // 3000 saves are left open with no restore, and the red rectangle after them must still be
    // drawn.
    WmfBuilder flood;
    for (int i = 0; i < 3000; ++i)
        flood.saveDc();
    QTest::newRow("3000 saves, no restore") << thenRed(flood) << false << corner;
    QByteArray hugeDib = makeDib(2, 2, 24, {0, 0, 0, 0});
    hugeDib[4] = char(0x60); // 60000 x 60000
    hugeDib[5] = char(0xEA);
    hugeDib[8] = char(0x60);
    hugeDib[9] = char(0xEA);
    QTest::newRow("DIB 60000 x 60000 with 16 bytes of bits")
        << thenRed(WmfBuilder().stretchDib({0, 0, 100, 100}, hugeDib)) << false << corner;
    QTest::newRow("DIB with its bits cut short")
        << thenRed(WmfBuilder().stretchDib({0, 0, 100, 100},
                                           makeDib(8, 8, 24, QList<QRgb>(64, 0)).left(100)))
        << false << corner;
    QByteArray sevenBits = makeDib(2, 2, 8, {0, 0, 0, 0});
    // Offset 14 of the bitmap header is its bits-per-pixel field; 7 is not one of the depths a
    // bitmap can have.
    sevenBits[14] = 7;
    QTest::newRow("DIB of 7 bits per pixel")
        << thenRed(WmfBuilder().stretchDib({0, 0, 100, 100}, sevenBits)) << false << corner;
    QTest::newRow("text of 32767 bytes holding 2")
        << thenRed(WmfBuilder().record(fn(Fn::TextOut), {32767, 0x4141, 0, 0})) << false << corner;
    QTest::newRow("escape counting 65535 bytes")
        << thenRed(WmfBuilder().record(fn(Fn::Escape), {15, -1, 0})) << false << corner;
    QTest::newRow("region of 32767 scans in a tiny record")
        << thenRed(
               WmfBuilder()
                   .record(fn(Fn::CreateRegion), {0, 6, 0, 0, 0, 0x7FFF, 0, 0, 0, 100, 100, 2, 0})
                   .record(fn(Fn::SelectClipRegion), {0})
                   .record(fn(Fn::FillRegion), {0, 0})
                   .deleteObject(0))
        << false << corner;
    // Function numbers the player does not know must be stepped over, so the red rectangle after
    // them still plays.
    QTest::newRow("unknown records")
        << thenRed(WmfBuilder().record(0x7777, {1, 2}).record(0x0F00, {}).record(0x0001, {3}))
        << false << corner;
    QTest::newRow("window extent 0: ignored")
        << thenRed(WmfBuilder().setMapMode(mmAnisotropic).setWindowExt(0, 0)) << false << corner;
    // The face is 40 'A' bytes with no terminating zero.
    QTest::newRow("font height -32768, face without its end")
        << thenRed(WmfBuilder()
                       .createFont(-32768, 128, QByteArray(40, 'A'))
                       .selectObject(0)
                       .extTextOut({0, 0}, QByteArray("\x93\xfa\x93", 3))
                       .deleteObject(0))
        << false << corner;
}

void TestWmf::hostile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, refused);
    QFETCH(QPoint, untouched);
    const std::optional<QImage> image = wmf::render(bytes, QSize(100, 100));
    // Render and ownSizeHimetric must refuse exactly the same files.
    QCOMPARE(!image, refused);
    QCOMPARE(!wmf::ownSizeHimetric(bytes), refused);
    if (refused)
        return;
    // For files that play, the marked pixel stays white and the middle is red from the good record
    // drawn after the bad one.
    QCOMPARE(image->pixelColor(untouched), white);
    QCOMPARE(image->pixelColor(QPoint(50, 50)), red);
}

void TestWmf::renderSizeIsCapped_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("renders");
    // Sizes from one pixel up to a slot's are drawn at exactly the size asked; empty, negative and
    // 60000 x 60000 requests give nullopt.
    QTest::newRow("slot size") << QSize(320, 240) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("empty") << QSize(0, 100) << false;
    QTest::newRow("negative") << QSize(-5, 100) << false;
    QTest::newRow("60000 x 60000") << QSize(60000, 60000) << false;
}

void TestWmf::renderSizeIsCapped()
{
    QFETCH(QSize, size);
    QFETCH(bool, renders);
    const std::optional<QImage> image =
        wmf::render(redFill().rectangle({0, 0, 100, 100}).bytes(), size);
    QCOMPARE(image.has_value(), renders);
    if (renders)
        QCOMPARE(image->size(), size);
}

void TestWmf::hostileWorkIsBounded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("drawn");
    // The colour the middle of a drawn picture takes; invalid: not looked at.
    QTest::addColumn<QColor>("middle");

    // Small files that ask for minutes of drawing or gigabytes (make_hostile.py writes them).
    // Each is refused before the drawing that passes the work budget, or drawn within it.
    const QSize slot(320, 240);
    // The same slot and viewer sizes that projectFiles draws at.
    const QSize viewer(1024, 768);
    const QColor any;
    // One file can be drawn at slot size but refused at the viewer's larger size.
    QTest::newRow("random polygons, wide pen, slot") << "random_polygons" << slot << true << any;
    QTest::newRow("random polygons, wide pen, viewer")
        << "random_polygons" << viewer << false << any;
    // Cut at the picture's edge first, they cost what their visible part costs.
    QTest::newRow("random polygons reaching far outside, slot")
        << "random_polygons_far" << slot << true << any;
    QTest::newRow("random polygons reaching far outside, viewer")
        << "random_polygons_far" << viewer << true << any;
    // Found by the fuzzer: a wide mitred polyline reaching 25000 units out took 1.3 s.
    QTest::newRow("wide polyline reaching far outside, viewer")
        << "fuzz_wide_polyline_far" << viewer << true << any;
    QTest::newRow("region of crossing scans, framed and filled, slot")
        << "region_grid" << slot << false << any;
    QTest::newRow("region of crossing scans, framed and filled, viewer")
        << "region_grid" << viewer << false << any;
    QTest::newRow("turned glyphs three times the picture's height, slot")
        << "huge_text" << slot << false << any;
    QTest::newRow("turned glyphs three times the picture's height, viewer")
        << "huge_text" << viewer << false << any;
    // Two 64 MB patterns: the second fits only when the first is really gone.
    QTest::newRow("pattern brush selected, saved and deleted: still held")
        << "pattern_brush_held" << viewer << true << white;
    // The middle colour tells the two pattern files apart: white where the second pattern was not
    // drawn, 0, 0, 200 where it was.
    QTest::newRow("pattern brush deleted unused: its memory is back")
        << "pattern_brush_freed" << viewer << true << QColor(0, 0, 200);
}

void TestWmf::hostileWorkIsBounded()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(bool, drawn);
    QFETCH(QColor, middle);
    // testData finds the file under the test data folder. The file must open and stay under 12 KB,
    // so its cost comes from what it asks to draw and not from its length.
    QFile in(kumi::test::testData(QStringLiteral("wmf-hostile/%1.wmf").arg(file)));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.size() < 12 * 1024);
    QVERIFY(wmf::ownSizeHimetric(bytes)); // a well-formed file: only its cost is hostile
    const std::optional<QImage> image = wmf::render(bytes, size);
    // When drawn is false, render must give nullopt. An invalid middle colour, as in most rows,
    // skips the pixel check.
    QCOMPARE(image.has_value(), drawn);
    if (image && middle.isValid())
        QCOMPARE(image->pixelColor(size.width() / 2, size.height() / 2), middle);
}

namespace {

// Reads the placeable header's box and units per inch from a file, as the tests' own check.
std::optional<QSize> placeableHimetric(const QByteArray& bytes)
{
    // Files shorter than 22 bytes or not starting with byte 0xD7 give nullopt, and projectFiles
    // then only checks that some size exists.
    if (bytes.size() < 22 || quint8(bytes[0]) != 0xD7)
        return std::nullopt;
    // Reads little-endian 16-bit words as signed values, so a box corner like -500 comes back
    // negative.
    auto word = [&](int at) { return qint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    // Units per inch, at byte 14, are read unsigned. The left, top, right and bottom words at 6,
    // 8, 10 and 12 give sizes in hundredths of a millimetre: 1440 units at 1440 per inch make
    // 2540.
    const double inch = quint16(word(14));
    return QSize(qRound(std::abs(word(10) - word(6)) * 2540 / inch),
                 qRound(std::abs(word(12) - word(8)) * 2540 / inch));
}

bool hasInk(const QImage& image)
{
    // Stops at the first pixel that is not pure white.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

void TestWmf::shapesReachingFarOutsideDrawAsCutAtTheEdge_data()
{
    QTest::addColumn<QByteArray>("far");
    QTest::addColumn<QByteArray>("near");
    // The same shapes, once reaching 32000 units out and once just past the 100-unit picture
    // (and past the reach of the pen): inside the picture they must draw alike.
    const auto filled = [](int penWidth, int fill) {
        // A pen width of 0 picks the null pen, leaving only the red fill; the fill mode is passed
        // through unchanged.
        return WmfBuilder()
            .createPen(penWidth ? psSolid : psNull, penWidth, blue)
            .selectObject(0)
            .createBrush(bsSolid, red)
            .selectObject(1)
            .setPolyFillMode(fill);
    };
    // The near square runs to 150, 50 units past the 100-unit edge and beyond any pen width used
    // here, so inside the picture it is the same as the far square.
    const QList<QPoint> nearRect{{20, 20}, {150, 20}, {150, 150}, {20, 150}};
    const QList<QPoint> farRect{{20, 20}, {32000, 20}, {32000, 32000}, {20, 32000}};
    QTest::newRow("filled, no pen") << filled(0, alternate).polygon(farRect).bytes()
                                    << filled(0, alternate).polygon(nearRect).bytes();
    QTest::newRow("filled, wide pen") << filled(9, winding).polygon(farRect).bytes()
                                      << filled(9, winding).polygon(nearRect).bytes();
    // The polyline goes out along y = 50 and comes back along y = 60, turning far outside in one
    // row and just past the edge in the other.
    QTest::newRow("a line going out and back")
        << filled(5, alternate).polyline({{10, 50}, {32000, 50}, {32000, 60}, {10, 60}}).bytes()
        << filled(5, alternate).polyline({{10, 50}, {150, 50}, {150, 60}, {10, 60}}).bytes();
}

void TestWmf::shapesReachingFarOutsideDrawAsCutAtTheEdge()
{
    QFETCH(QByteArray, far);
    QFETCH(QByteArray, near);
    const std::optional<QImage> cut = wmf::render(far, QSize(100, 100));
    const std::optional<QImage> expected = wmf::render(near, QSize(100, 100));
    QVERIFY(cut && expected);
    // Two blank renders would also match, so the cut render must have ink first.
    QVERIFY(hasInk(*cut));
    int differ = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differ += cut->pixel(x, y) != expected->pixel(x, y);
    QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differ)));
}

void TestWmf::projectFiles_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(kumi::test::testData(QStringLiteral("wmf")));
    // Files are listed by name, so the rows come in a fixed order; an empty folder fails the data
    // function.
    const QStringList files = dir.entryList({QStringLiteral("*.wmf")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestWmf::projectFiles()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(wmf::looksLikeWmf(bytes));
    // With a placeable header the size must equal the one read from the header's own bytes;
    // without one, any size is accepted as long as there is one.
    if (const std::optional<QSize> box = placeableHimetric(bytes))
        QCOMPARE(wmf::ownSizeHimetric(bytes), box);
    else
        QVERIFY(wmf::ownSizeHimetric(bytes));
    // At a slot's size and at the viewer's, well within the work budget.
    for (const QSize size : {QSize(320, 240), QSize(1024, 768)}) {
        // Each file must be drawn at both sizes and leave ink.
        const std::optional<QImage> image = wmf::render(bytes, size);
        QVERIFY(image);
        QVERIFY(hasInk(*image));
    }
}

void TestWmf::sharedCorpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString root = kumi::test::sharedImagesDir();
    // sharedImagesDir gives an empty string when the corpus is not there, and the test is then
    // skipped rather than failed.
    if (root.isEmpty())
        QSKIP("the shared picture corpus (../shared/testdata/images) is not on this machine");
    QFile catalogue(QDir(root).filePath(QStringLiteral("CATALOGUE.tsv")));
    QVERIFY(catalogue.open(QIODevice::ReadOnly | QIODevice::Text));
    catalogue.readLine(); // column names
    while (!catalogue.atEnd()) {
        // readLine keeps the line end, so the last column can end with it. The expectation is only
        // checked by its start and by substrings, and a trailing line end does not change those
        // checks.
        const QStringList columns =
            QString::fromUtf8(catalogue.readLine()).split(QLatin1Char('\t'));
        // Lines with fewer than six tab-separated columns are skipped. Column 0 is the file's path
        // below root and column 5 is its expected outcome.
        if (columns.size() < 6)
            continue;
        const QString name = columns[0];
        // The rows run here are the files ending in .wmf, plus one file that has a GIF name.
        const bool metafile =
            name.endsWith(QLatin1String(".wmf")) || name == QLatin1String("bad/wmf-named.gif");
        if (metafile)
            QTest::newRow(qPrintable(name)) << QDir(root).filePath(name) << columns[5];
    }
}

void TestWmf::sharedCorpus()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<QImage> image = wmf::render(bytes, QSize(320, 240));
    const std::optional<QSize> own = wmf::ownSizeHimetric(bytes);
    // Whatever the expectation, drawing the file and reading its size must agree on whether it is
    // accepted.
    QCOMPARE(image.has_value(), own.has_value());
    // Only a firm outcome is checked, and an expectation such as "loads or refused" sets neither
    // flag. A file that must load is drawn again at the viewer's size; a file that must be refused
    // may not be drawn at slot size.
    const bool mustLoad = expected.startsWith(QLatin1String("loads")) &&
                          !expected.contains(QLatin1String("or refused"));
    const bool mustRefuse =
        expected.startsWith(QLatin1String("refused")) && !expected.contains(QLatin1String(" or "));
    if (mustLoad) {
        QVERIFY2(image, "refused a file that must load");
        QVERIFY2(wmf::render(bytes, QSize(1024, 768)), "refused at the viewer's size");
    }
    if (mustRefuse)
        QVERIFY2(!image, "loaded a file that must be refused");
}

QTEST_MAIN(TestWmf)
#include "tst_wmf.moc"
