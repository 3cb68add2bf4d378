// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer on screens wider than 4:3 (run on 1280 x 800 and 1920 x 1080): in every display
// mode the enlarged picture lies within the screen, whole, as a window grab shows it.

#include "app/form1.h"
#include "app/program.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace kumi;

namespace {

// A picture of four solid quarters, so that its corners keep their colours when it is
// drawn larger or smaller.
QString writeQuarters(const QString& folder, const QString& name, QSize size)
{
    // The quarters are filled one by one, and the right and bottom ones take what is left after
    // halving, so an odd size is still covered whole: a width of 451 gives a left part of 225
    // pixels and a right part of 226.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(220, 40, 40));
    painter.fillRect(w, 0, size.width() - w, h, QColor(40, 200, 40));
    painter.fillRect(0, h, w, size.height() - h, QColor(40, 40, 220));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(230, 220, 40));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    // QImage::save picks the format from the file name's suffix, here PNG, which keeps every
    // pixel's colour exactly.
    image.save(path);
    return path;
}

// True when each of red, green and blue differs by less than 10, so a colour on screen that is
// slightly off from the file's still counts as the same.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 10 && qAbs(a.green() - b.green()) < 10 &&
           qAbs(a.blue() - b.blue()) < 10;
}

} // namespace

class TestWideScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Compares width/height with 4/3 using integers only: 1280 x 800 gives 3840 > 3200 and
        // passes, while 1024 x 768 gives 3072 = 3072 and fails.
        QVERIFY2(screen.width() * 3 > screen.height() * 4,
                 "this test runs on a screen wider than 4:3");
    }

    void pictureLiesWithinTheScreen_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("slideshow"); // shown by the slideshow, not by "１枚拡大"
        const char* captions[] = {
            "最大表示（タスクバー表示有り）", "最大表示", "実画像サイズ", "中間サイズ", "小サイズ",
            "自由サイズ（右ドラッグ）"};
        // Six modes by two pictures make 12 rows opened by Command8; the slideshow loop below adds
        // modes 0, 1, 3 and 4 for 8 more rows.
        for (int mode = 0; mode < 6; ++mode)
            for (const char* picture : {"landscape", "portrait"})
                QTest::addRow("%d %s, %s", mode, captions[mode], picture)
                    << mode << QString::fromLatin1(picture) << false;
        // The slideshow's start lays out modes 0 to 4 as the modes do.
        for (int mode : {0, 1, 3, 4})
            for (const char* picture : {"landscape", "portrait"})
                QTest::addRow("slideshow %d %s, %s", mode, captions[mode], picture)
                    << mode << QString::fromLatin1(picture) << true;
    }
    void pictureLiesWithinTheScreen()
    {
        QFETCH(int, mode);
        QFETCH(QString, picture);
        QFETCH(bool, slideshow);
        QTemporaryDir dir;
        // An 800 x 600 file is 4:3 and a 450 x 600 one is 3:4, so each mode is tried with the
        // picture's long side across and with it upright.
        const QString landscape =
            writeQuarters(dir.path(), QStringLiteral("landscape.png"), {800, 600});
        const QString portrait =
            writeQuarters(dir.path(), QStringLiteral("portrait.png"), {450, 600});
        auto started = test::startProgramWithDefaults(dir.path());
        Program& program = *started->program;
        test::layFiles(program, dir.path(),
                       {QStringLiteral("landscape.png"), QStringLiteral("portrait.png")});
        // The two files are laid in the order given, and selectPicture below takes 1 for the
        // landscape file and 2 for the portrait one.
        QCOMPARE(program.sheet().maxid(), 2);

        // chooseOperationItem returns false when the item cannot be chosen, which fails the test
        // here before the viewer is opened.
        QVERIFY(test::chooseOperationItem(program, QStringLiteral("shows11(%1)").arg(mode)));
        program.form2().selectPicture(picture == QLatin1String("landscape") ? 1 : 2);
        if (slideshow)
            QVERIFY(test::chooseOperationItem(program, QStringLiteral("m31(0)")));
        else
            test::pressOperationButton(program, QStringLiteral("Command8"));
        Form3& viewer = program.form3();
        // Waits until the viewer window is exposed, so that the box's position and size read below
        // come from the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const ImageBox* image = viewer.image1();
        QVERIFY(image->isVisible());

        // On the screen, whole.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The box's top left corner in global coordinates together with its size, so it can be
        // compared with the screen's geometry, which uses the same coordinates.
        const QRect shown(image->mapToGlobal(QPoint(0, 0)), image->size());
        QVERIFY2(screen.contains(shown),
                 qPrintable(QStringLiteral("picture at %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // Large: where the mode fills the screen's height, a landscape 4:3 picture does.
        if ((mode == 1 || mode == 5) && picture == QLatin1String("landscape"))
            QCOMPARE(shown.height(), screen.height());

        // The window grab shows the picture's own corners at the corners of its place
        // (inside the single-line border).
        const QImage own(picture == QLatin1String("landscape") ? landscape : portrait);
        // grabWindow takes coordinates relative to the window it grabs, so the box is mapped to
        // the viewer's window and not to the screen.
        const QPoint inWindow = image->mapTo(image->window(), QPoint(0, 0));
        // Shrinks the box by one pixel on every side to leave out the border: a 1440 x 1080 box
        // gives a 1438 x 1078 inner area.
        const QRect inner = QRect(inWindow, image->size()).adjusted(1, 1, -1, -1);
        const auto grabbed = [&]() {
            return QGuiApplication::primaryScreen()
                ->grabWindow(viewer.winId(), inner.x(), inner.y(), inner.width(), inner.height())
                .toImage();
        };
        const auto cornersMatch = [&]() {
            const QImage grab = grabbed();
            // The size is checked first, so the corner indexes below always fall inside the grab.
            if (grab.size() != inner.size())
                return false;
            const int gw = grab.width() - 1;
            const int gh = grab.height() - 1;
            const int ow = own.width() - 1;
            const int oh = own.height() - 1;
            // Only the corners are compared, because each one lies inside a solid quarter and
            // keeps that quarter's colour at any scale.
            return near(grab.pixelColor(0, 0), own.pixelColor(0, 0)) &&
                   near(grab.pixelColor(gw, 0), own.pixelColor(ow, 0)) &&
                   near(grab.pixelColor(0, gh), own.pixelColor(0, oh)) &&
                   near(grab.pixelColor(gw, gh), own.pixelColor(ow, oh));
        };
        // QTRY_VERIFY runs the check again and again until it passes or its timeout runs out,
        // because the picture can be painted after the window is first exposed.
        QTRY_VERIFY(cornersMatch());
    }
};

QTEST_MAIN(TestWideScreen)
#include "tst_widescreen.moc"
