// SPDX-License-Identifier: GPL-3.0-or-later
// Run at a display scale of 1 and of 2 (QT_SCALE_FACTOR, on a screen of 1024 x 768 pixels
// either way): what the sheet and the viewer show of a photo's finest detail, measured on a
// grab of the window at its device pixels, and the places and sizes in twips, which do not
// depend on the scale.
#include "../export/namedialog.h"
#include "app/form1.h"
#include "browse/filelist.h"
#include "picture/picture.h"
#include "sheet/form2.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

using namespace kumi;
using namespace kumi::test;

namespace {

// The photos: 3 : 2, with a different grey at every pixel, so that any softening of the
// finest detail shows.
constexpr QSize photoPixels(1200, 800);

QImage finePhoto(quint32 seed)
{
    QImage photo(photoPixels, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grey = int(random.bounded(256));
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return photo;
}

// How much fine detail a picture holds: the mean difference in grey between each pixel and
// its right and lower neighbours.
double detail(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    qint64 pairs = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        const uchar* below = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x) {
            sum += std::abs(line[x] - line[x + 1]) + std::abs(line[x] - below[x]);
            pairs += 2;
        }
    }
    return pairs ? double(sum) / pairs : 0;
}

// The scale the test runs at, as its environment sets it.
double expectedScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1;
}

// The detail of the part `seen` of a picture drawn at `size` (`drawn`, in its pixels)
// against that of `photo` scaled smoothly to `size`, the sharpest it can be drawn there; 1:
// as sharp as can be.
double sharpness(const QImage& drawn, QRect seen, QSize size, const QImage& photo)
{
    const QImage ideal = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double ideally = detail(ideal.copy(seen));
    return ideally > 0 ? detail(drawn) / ideally : 0;
}

// The inside of the picture control `box` (within its border) in `window`, in pixels.
// `Box`: a picture control, or a picture of the sheet.
template <typename Box> QRect insideOf(const QWidget& window, const Box& box)
{
    const int border = box.borderStyle() ? 1 : 0;
    return QRect(box.mapTo(&window, QPoint(0, 0)), box.size())
        .adjusted(border, border, -border, -border);
}

// The part of `inside` that lies in `window`, a few pixels in from the edges, in pixels of
// `inside`.
QRect seenPart(const QWidget& window, QRect inside)
{
    const QRect seen = inside.adjusted(3, 3, -3, -3).intersected(window.rect());
    return seen.translated(-inside.topLeft());
}

// How sharp `photo` is in the picture control `box` as `window` shows it, measured on a grab
// of the window at its device pixels.
template <typename Box> double shownSharpness(QWidget& window, const Box& box, const QImage& photo)
{
    const double ratio = window.devicePixelRatioF();
    const QImage grab = window.grab().toImage();
    const QRect inside = insideOf(window, box);
    const QRect seen = seenPart(window, inside);
    const auto onDevice = [ratio](QRect r) {
        return QRect(QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
                     devicePixels(r.size(), ratio));
    };
    const QRect seenOnDevice = onDevice(seen);
    const QImage drawn = grab.copy(seenOnDevice.translated(onDevice(inside).topLeft()));
    return sharpness(drawn, seenOnDevice, devicePixels(inside.size(), ratio), photo);
}

// How sharp the same control shows `photo` on a screen of scale 1: decoded at the logical
// size of its picture and drawn smoothly into its inside, as a picture control draws it.
template <typename Box>
double sharpnessAtScaleOne(QWidget& window, const Box& box, const QImage& photo)
{
    const QSize decoded = box.picture().deviceIndependentSize().toSize();
    const QImage bitmap = photo.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inside = insideOf(window, box);
    QImage drawn(inside.size(), QImage::Format_RGB32);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawn.rect(), bitmap);
    painter.end();
    const QRect seen = seenPart(window, inside);
    return sharpness(drawn.copy(seen), seen, inside.size(), photo);
}

// The photo in `box` is as sharp on the screen as at scale 1, whatever the scale.
template <typename Box> void compareSharpness(QWidget& window, const Box& box, const QImage& photo)
{
    const double shown = shownSharpness(window, box, photo);
    const double atScaleOne = sharpnessAtScaleOne(window, box, photo);
    qInfo("sharpness %.3f at scale %g, %.3f at scale 1", shown, window.devicePixelRatioF(),
          atScaleOne);
    QVERIFY2(shown > 0.95 * atScaleOne, qPrintable(QStringLiteral("%1 at scale %2, %3 at scale 1")
                                                       .arg(shown)
                                                       .arg(window.devicePixelRatioF())
                                                       .arg(atScaleOne)));
}

// A program with two fine photos laid on the sheet through the operation window: the folder
// chosen with its button, both files selected, the layout button clicked.
struct FineSheet : ProgramFixture
{
    QList<QImage> photos{finePhoto(1), finePhoto(2)};

    FineSheet()
    {
        const QString folder = dir.filePath(QStringLiteral("写真"));
        QDir().mkpath(folder);
        for (int i = 0; i < photos.size(); ++i)
            photos[i].save(QDir(folder).filePath(QStringLiteral("fine%1.png").arg(i + 1)));
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        dialogs().folders = {QDir::toNativeSeparators(folder)};
        clickOn(form1().button(QStringLiteral("Command10")));
        QCOMPARE(form1().file1()->count(), photos.size());
        form1().file1()->selectAll();
        clickOn(form1().button(QStringLiteral("Command7")));
        QTRY_COMPARE(state().maxid, std::int16_t(photos.size()));
        form2().move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
    }

    // A double click on picture n selects it.
    void select(int n)
    {
        const test::SheetPiece slot = test::imagex(form2(), n);
        QTest::mouseDClick(form2().windowHandle(), Qt::LeftButton, {},
                           slot->mapTo(&form2(), slot->rect().center()));
        QCOMPARE(state().indexn2.toText(), QString::number(n));
    }
};

} // namespace

class TestSharpness : public QObject
{
    Q_OBJECT
private slots:
    void theScaleIsTheOneAskedFor();
    void slotsAreDrawnAtDevicePixels_data();
    void slotsAreDrawnAtDevicePixels();
    void rendererDrawsWhatTheWindowShowsAtItsDevicePixels();
    void viewerIsDrawnAtDevicePixels_data();
    void viewerIsDrawnAtDevicePixels();
};

void TestSharpness::theScaleIsTheOneAskedFor()
{
    // The screen is 1024 x 768 pixels at any scale, and a pixel is 15 twips.
    ProgramFixture fixture;
    fixture.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.form1()));
    QCOMPARE(fixture.form1().devicePixelRatioF(), expectedScale());
    QCOMPARE(fixture.form1().screen()->geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(fixture.form1().screen()->logicalDotsPerInch(), 96.0);
}

void TestSharpness::slotsAreDrawnAtDevicePixels_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::newRow("laid") << false;
    QTest::newRow("kept in a sheet file and opened again") << true;
}

void TestSharpness::slotsAreDrawnAtDevicePixels()
{
    QFETCH(bool, reopened);
    FineSheet sheet;
    const double ratio = expectedScale();
    if (reopened) {
        // The file menu keeps the sheet and opens it again in its place.
        sheet.dialogs().folders = {sheet.dir.path()};
        NameDialogScript nameDialog;
        nameDialog.steps = {NameDialogScript::typeName(QStringLiteral("detail"))};
        sheet.form1().menuItem(QStringLiteral("docsave1"))->trigger();
        const QString kept = sheet.dir.filePath(QStringLiteral("detail.kumi"));
        QVERIFY(QFile::exists(kept));
        sheet.program().sheet().eraseAll();
        QVERIFY(!test::imagex(sheet.form2(), 1));
        sheet.dialogs().openFiles = {kept};
        sheet.form1().menuItem(QStringLiteral("docopen1"))->trigger();
        QVERIFY(waitForComposer(sheet.program()));
        QCOMPARE(sheet.program().sheet().maxid(), 2);
    }
    for (int n = 1; n <= 2; ++n) {
        const test::SheetPiece slot = test::imagex(sheet.form2(), n);
        QVERIFY(slot);
        // The slot keeps its place and size in twips: the default height of 3600 twips in
        // the photo's proportions, 360 x 240 pixels.
        const TwipsRect place = twipsGeometry(slot);
        QVERIFY(std::abs(place.width - 5400) < 1);
        QCOMPARE(place.height, 3600.0);
        QCOMPARE(slot->size(), QSize(360, 240));
        compareSharpness(sheet.form2(), slot, sheet.photos[n - 1]);
        // Its bitmap has the slot's device pixels and is drawn at the slot's size.
        const QImage bitmap = slot->picture();
        QCOMPARE(bitmap.size(), devicePixels(slot->size(), ratio));
        QCOMPARE(bitmap.deviceIndependentSize(), QSizeF(slot->size()));
    }
}

void TestSharpness::rendererDrawsWhatTheWindowShowsAtItsDevicePixels()
{
    // The renderer on a device of the window's ratio draws the sheet as the window shows it,
    // pixel for pixel; the saves at scale 1 draw the same slots from the same bitmaps.
    FineSheet sheet;
    QWidget* picture1 = sheet.form2().picture1();
    const QImage shown = picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const SheetRenderer renderer(sheet.program().sheet());
    const QSize logical = renderer.pixelSize();
    QCOMPARE(logical, picture1->size());
    QImage drawn(shown.size(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(shown.devicePixelRatio());
    {
        QPainter painter(&drawn);
        renderer.render(painter, QRect(QPoint(0, 0), logical));
    }
    QCOMPARE(drawn.size(), devicePixels(logical, expectedScale()));
    QVERIFY(drawn == shown);

    const QImage saved = renderer.renderBand(0, logical.height());
    QCOMPARE(saved.size(), logical);
    QCOMPARE(saved.devicePixelRatio(), 1.0);
    const test::SheetPiece slot = test::imagex(sheet.form2(), 1);
    const QRect inside = insideOf(*picture1, slot);
    const QRect seen = seenPart(*picture1, inside);
    const double savedSharpness = sharpness(saved.copy(seen.translated(inside.topLeft())), seen,
                                            inside.size(), sheet.photos[0]);
    const double atScaleOne = sharpnessAtScaleOne(*picture1, slot, sheet.photos[0]);
    QVERIFY2(savedSharpness > 0.95 * atScaleOne,
             qPrintable(QStringLiteral("%1, %2 at scale 1").arg(savedSharpness).arg(atScaleOne)));
}

void TestSharpness::viewerIsDrawnAtDevicePixels_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("１枚拡大") << "Command8";
    QTest::newRow("スライドショー, its second picture") << "m31(0)";
}

void TestSharpness::viewerIsDrawnAtDevicePixels()
{
    QFETCH(QString, way);
    FineSheet sheet;
    sheet.select(1);
    Form3& viewer = sheet.program().form3();
    int shownNumber = 1;
    if (way.startsWith(QLatin1String("Command"))) {
        clickOn(sheet.form1().button(way));
    } else {
        sheet.form1().combo1()->setEditText(QStringLiteral("0.05"));
        QVERIFY(chooseMenuItem(sheet.form1(), way));
        shownNumber = 2;
        QTRY_COMPARE(sheet.dialogs().boxes.size(), 1); // the end of the show
    }
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.shownNumber(), shownNumber);
    ImageBox* image1 = viewer.image1();
    // The picture fills the width of the maximized display: 15360 twips, 1024 pixels.
    const TwipsRect place = twipsGeometry(image1);
    compareSharpness(viewer, *image1, sheet.photos[shownNumber - 1]);
    // Decoded at the device pixels it is drawn at, or the screen's when it is wider.
    QCOMPARE(image1->picture().width(),
             std::min(devicePixels(insideOf(viewer, *image1).size(), expectedScale()).width(),
                      devicePixels(viewer.screen()->size(), expectedScale()).width()));
}

QTEST_MAIN(TestSharpness)
#include "tst_sharpness.moc"
