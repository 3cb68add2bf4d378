// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the screenshots a person looks at, on a real X server (run by scripts/screenshots
// under Xvfb): the screen is grabbed as the user would see it, not a widget rendered.
//   kumi_screenshot sheet <out.png>         a sheet composed of the test photos
//   kumi_screenshot justified <out.png>     the same in justified rows ("両端揃えで並べる")
//   kumi_screenshot chart <out.png>         a sheet of a test chart with fine detail
//   kumi_screenshot sheet40 <fit> <200>     40 photos fitted whole, then at 200 %
//   kumi_screenshot folderdialog <out.png>  the folder dialog, in Japanese
//   kumi_screenshot filemenu <out.png>      the operation window's file menu, open
//   kumi_screenshot editmenu <out.png>      its "編集" menu, on the bar's second line
//   kumi_screenshot viewer-landscape <out.png>, viewer-portrait <out.png>
//                                           a landscape or a portrait photo enlarged in the
//                                           display mode checked at start
//   kumi_screenshot arranged <out.png>      exposure captions ("撮影情報") fitted to their
//                                           pictures, in justified rows, one photo turned
//                                           from its right-click menu
//   kumi_screenshot side <scale1.png> <scale2.png> <out.png>
//                                           the top left quarters of two screenshots, taken
//                                           at a display scale of 1 and of 2, side by side at
//                                           the device pixels of scale 2
#include "app/form1.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "sheet/picturemenu.h"
#include "sheet/sheetview.h"
#include "testutils.h"
#include "toolkit/dialogs.h"
#include "toolkit/label.h"
#include "viewer/form3.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace kumi;

namespace {

bool grabScreen(const QString& out)
{
    // Let the window manager-less X server paint what was just shown.
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out);
}

// Shows the sheet window over the whole screen and grabs it: 0 when the shot is saved.
int grabSheet(Program& program, const QString& out)
{
    Form2& form2 = program.form2();
    // Xvfb has no window manager to maximize it: the sheet fills the screen.
    form2.setGeometry(QGuiApplication::primaryScreen()->geometry());
    form2.show();
    if (!QTest::qWaitForWindowExposed(&form2))
        return 1;
    return grabScreen(out) ? 0 : 1;
}

// Lays the files `names` of `folder` at `width` x `height` twips, captioned, shows the sheet
// over the whole screen and grabs it.
int showSheet(Program& program, const QString& folder, const QStringList& names,
              const QString& width, const QString& height, const QString& out)
{
    Form1& form1 = program.form1();
    form1.textBox(QStringLiteral("Text1"))->setText(width);
    form1.textBox(QStringLiteral("Text2"))->setText(height);
    program.composer().chooseCaptionItem(1);
    test::layFiles(program, folder, names);
    return grabSheet(program, out);
}

// The photos of the sheet shot, each under a short name as a person's photos have.
const QList<std::pair<const char*, const char*>> sheetPhotos = {
    {"photo.png", "港.png"},
    {"photo.webp", "夕日.webp"},
    {"photo.heic", "海辺.heic"},
    {"photo_irot.heic", "岬.heic"},
    {"photo_orientation6.tiff", "灯台.tiff"},
    {"orientation_1.jpg", "森.jpg"},
    {"triangle.gif", "標識.gif"},
    {"orientation_6.jpg", "小道.jpg"}};

// A sheet of 40 photos fitted whole into the sheet window, then at 200 % about its middle.
int sheet40(const QString& fitted, const QString& doubled)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    QStringList names;
    for (int round = 1; round <= 5; ++round) {
        for (const auto& [photo, name] : sheetPhotos) {
            const QString named = QStringLiteral("%1-%2").arg(round).arg(QString::fromUtf8(name));
            QFile::copy(test::testData(QStringLiteral("pictures/") + QLatin1String(photo)),
                        dir.filePath(named));
            names << named;
        }
    }
    Program& program = *started->program;
    program.form1().textBox(QStringLiteral("Text1"))->setText(QStringLiteral("2700"));
    program.form1().textBox(QStringLiteral("Text2"))->setText(QStringLiteral("1800"));
    program.composer().chooseCaptionItem(1);
    test::layFiles(program, dir.path(), names);
    Form2& form2 = program.form2();
    form2.setGeometry(QGuiApplication::primaryScreen()->geometry());
    form2.show();
    if (!QTest::qWaitForWindowExposed(&form2))
        return 1;
    form2.view().fitWhole();
    if (!grabScreen(fitted))
        return 1;
    form2.view().zoomAbout(2, form2.client()->rect().center());
    return grabScreen(doubled) ? 0 : 1;
}

int sheet(const QString& out, bool justified = false)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    // Short names, as a person's photos have, so that each caption stays under its picture.
    QStringList names;
    for (const auto& [photo, name] : sheetPhotos) {
        QFile::copy(test::testData(QStringLiteral("pictures/") + QLatin1String(photo)),
                    dir.filePath(QString::fromUtf8(name)));
        names << QString::fromUtf8(name);
    }
    if (justified && !test::chooseOperationItem(*started->program, QStringLiteral("justify1")))
        return 1;
    return showSheet(*started->program, dir.path(), names, QStringLiteral("2700"),
                     QStringLiteral("1800"), out);
}

// Copies the test photos (paths in tests/data) into `dir`, each under its name; the names.
QStringList copyPhotos(const QTemporaryDir& dir,
                       const QList<std::pair<const char*, const char*>>& photos)
{
    QStringList names;
    for (const auto& [photo, name] : photos) {
        QFile::copy(test::testData(QLatin1String(photo)), dir.filePath(QString::fromUtf8(name)));
        names << QString::fromUtf8(name);
    }
    return names;
}

// Captions from the photos: exposure captions, and long file names fitted to their
// pictures, on a sheet shown over the whole screen.
int captions(const QString& out)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    Program& program = *started->program;
    const QStringList names =
        copyPhotos(dir, {{"exif/canon.jpg", "canon.jpg"},
                         {"exif/sony.heic", "sony.heic"},
                         {"exif/nikon.tiff", "nikon.tiff"},
                         {"exif/pana.png", "pana.png"},
                         {"exif/canon.jpg", "2024年5月3日 京都 清水寺の夕景 その一.jpg"},
                         {"exif/nikon.tiff", "IMG_20220102_000000_HDR_portrait_long_name.tiff"}});
    Form1& form1 = program.form1();
    form1.textBox(QStringLiteral("Text1"))->setText(QStringLiteral("3600"));
    form1.textBox(QStringLiteral("Text2"))->setText(QStringLiteral("2400"));
    program.composer().chooseCaptionItem(9);
    test::layFiles(program, dir.path(), names.mid(0, 4));
    program.composer().chooseCaptionItem(1);
    test::layFiles(program, dir.path(), names.mid(4));
    program.composer().setCaptionsFitted(true);
    return grabSheet(program, out);
}

// Exposure captions ("撮影情報") fitted to their pictures ("見出しを画像の幅に収める") in
// justified rows ("両端揃えで並べる"), the second photo and the fifth (its edges named on it)
// turned a quarter clockwise with their right-click menu and the sheet laid again
// ("詰めて並べ直す"), shown over the whole screen.
int arranged(const QString& out)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    Program& program = *started->program;
    const QStringList names = copyPhotos(dir, {{"exif/canon.jpg", "canon.jpg"},
                                               {"exif/sony.heic", "sony.heic"},
                                               {"exif/nikon.tiff", "nikon.tiff"},
                                               {"exif/pana.png", "pana.png"},
                                               {"pictures/photo.webp", "夕日.webp"},
                                               {"exif/canon.jpg", "canon2.jpg"},
                                               {"exif/nikon.tiff", "nikon2.tiff"}});
    if (!test::chooseOperationItem(program, QStringLiteral("justify1")))
        return 1;
    Form1& form1 = program.form1();
    form1.textBox(QStringLiteral("Text1"))->setText(QStringLiteral("3000"));
    form1.textBox(QStringLiteral("Text2"))->setText(QStringLiteral("2250"));
    program.composer().chooseCaptionItem(9);
    program.composer().setCaptionsFitted(true);
    test::layFiles(program, dir.path(), names);
    form1.hide();
    Form2& form2 = program.form2();
    form2.setGeometry(QGuiApplication::primaryScreen()->geometry());
    form2.show();
    if (!QTest::qWaitForWindowExposed(&form2))
        return 1;
    // The turns as a person makes them: a right click on the picture, then the item.
    for (int number : {2, 5}) {
        QSignalSpy turned(&program.composer(), &Composer::turned);
        test::clickOn(test::imagex(form2, number), QPoint(), Qt::RightButton);
        QMenu* menu = form2.pictureMenu().menu();
        if (!QTest::qWaitForWindowExposed(menu))
            return 1;
        const QList<QAction*> items = menu->actions();
        const auto turnRight = std::find_if(items.begin(), items.end(), [](const QAction* item) {
            return item->objectName() == QLatin1String("turnRightItem");
        });
        if (turnRight == items.end())
            return 1;
        const QPoint at = menu->actionGeometry(*turnRight).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
        if (turned.isEmpty() && !turned.wait(10000))
            return 1;
    }
    program.composer().step(QStringLiteral("詰めて並べ直す"),
                            [&program] { program.composer().layAgain(); });
    return grabScreen(out) ? 0 : 1;
}

// A test chart of 1200 x 800 pixels: lines one, two and three pixels apart across and down,
// circles and writing from large to small, so that the sheet shows how fine a detail it keeps.
QImage chart()
{
    QImage picture(1200, 800, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    for (int gap = 1; gap <= 3; ++gap) {
        const int left = 40 + (gap - 1) * 180;
        for (int x = 0; x < 150; x += 2 * gap)
            painter.fillRect(left + x, 40, gap, 150, Qt::black);
        for (int y = 0; y < 150; y += 2 * gap)
            painter.fillRect(left, 230 + y, 150, gap, Qt::black);
    }
    for (int r = 10; r < 180; r += 6)
        painter.drawEllipse(QPoint(820, 210), r, r);
    QFont font = painter.font();
    int y = 440;
    for (int pixels : {48, 32, 24, 16, 12, 8}) {
        font.setPixelSize(pixels);
        painter.setFont(font);
        painter.drawText(40, y, QStringLiteral("組写真 細部の見本 Fine detail 0123456789"));
        y += pixels + 20;
    }
    painter.end();
    return picture;
}

int chartSheet(const QString& out)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    if (!chart().save(dir.filePath(QStringLiteral("chart.png"))))
        return 1;
    return showSheet(*started->program, dir.path(), {QStringLiteral("chart.png")},
                     QStringLiteral("5400"), QStringLiteral("3600"), out);
}

int folderDialog(const QString& out)
{
    Program program;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("旅行/海"));
    QDir(dir.path()).mkpath(QStringLiteral("家族"));
    bool saved = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        saved = grabScreen(out);
        dialog->reject();
    });
    poll.start();
    program.dialogs().chooseFolder(
        QStringLiteral("表示したい画像の入ったホルダーを選択してください。"), dir.path());
    return saved ? 0 : 1;
}

// The operation window with one of its menus open ("f1", the file menu, shows the items'
// keys; "edit1" is on the bar's second line).
int openMenu(const QString& name, const QString& out)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    Form1& form1 = started->program->form1();
    form1.show();
    if (!QTest::qWaitForWindowExposed(&form1))
        return 1;
    auto* menu = form1.findChild<QMenu*>(name);
    if (!menu)
        return 1;
    const QMenuBar* bar = qobject_cast<const QMenuBar*>(menu->parent());
    if (!bar)
        return 1;
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    if (!QTest::qWaitForWindowExposed(menu))
        return 1;
    return grabScreen(out) ? 0 : 1;
}

// A photo enlarged as "１枚拡大" shows it, in the display mode checked at start.
int viewerShot(const QString& out, bool portrait)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    Program& program = *started->program;
    const QString name = portrait ? QStringLiteral("森.jpg") : QStringLiteral("港.png");
    QFile::copy(test::testData(portrait ? QStringLiteral("pictures/orientation_1.jpg")
                                        : QStringLiteral("pictures/photo.png")),
                dir.filePath(name));
    test::layFiles(program, dir.path(), {name});
    program.form2().selectPicture(1);
    test::pressOperationButton(program, QStringLiteral("Command8"));
    if (!QTest::qWaitForWindowExposed(&program.form3()))
        return 1;
    return grabScreen(out) ? 0 : 1;
}

// The quarter of each screen at the top left, the scale 1 one enlarged pixel by pixel, so
// that the same part of the sheet stands at the same size on either side.
int sideBySide(const QString& scaleOne, const QString& scaleTwo, const QString& out)
{
    const QImage one(scaleOne);
    const QImage two(scaleTwo);
    if (one.isNull() || two.isNull() || two.size() != one.size() * 2)
        return 1;
    const QSize quarter = one.size() / 2;
    QImage pair(quarter.width() * 4 + 8, quarter.height() * 2, QImage::Format_RGB32);
    pair.fill(Qt::white);
    QPainter painter(&pair);
    painter.drawImage(QRect(QPoint(0, 0), quarter * 2), one.copy(QRect(QPoint(0, 0), quarter)));
    painter.drawImage(QPoint(quarter.width() * 2 + 8, 0),
                      two.copy(QRect(QPoint(0, 0), quarter * 2)));
    painter.end();
    return pair.save(out) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() == 5 && args[1] == QLatin1String("side"))
        return sideBySide(args[2], args[3], args[4]);
    if (args.size() == 4 && args[1] == QLatin1String("sheet40"))
        return sheet40(args[2], args[3]);
    if (args.size() != 3)
        return 2;
    if (args[1] == QLatin1String("sheet") || args[1] == QLatin1String("justified"))
        return sheet(args[2], args[1] == QLatin1String("justified"));
    if (args[1] == QLatin1String("chart"))
        return chartSheet(args[2]);
    if (args[1] == QLatin1String("captions"))
        return captions(args[2]);
    if (args[1] == QLatin1String("arranged"))
        return arranged(args[2]);
    if (args[1] == QLatin1String("folderdialog"))
        return folderDialog(args[2]);
    if (args[1] == QLatin1String("filemenu"))
        return openMenu(QStringLiteral("f1"), args[2]);
    if (args[1] == QLatin1String("editmenu"))
        return openMenu(QStringLiteral("edit1"), args[2]);
    if (args[1] == QLatin1String("viewer-landscape") || args[1] == QLatin1String("viewer-portrait"))
        return viewerShot(args[2], args[1] == QLatin1String("viewer-portrait"));
    return 2;
}
