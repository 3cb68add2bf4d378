// Takes the screenshots a person looks at, on a real X server (run by scripts/screenshots
// under Xvfb): the screen is grabbed as the user would see it, not a widget rendered.
//   kumi_screenshot sheet <out.png>         a sheet composed of the test photos
//   kumi_screenshot folderdialog <out.png>  the folder dialog, in Japanese
#include "app/form1.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "testutils.h"
#include "toolkit/dialogs.h"
#include "toolkit/label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace kumi;

namespace {

bool grabScreen(const QString& out)
{
    // Let the window manager-less X server paint what was just shown.
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(out);
}

int sheet(const QString& out)
{
    QTemporaryDir dir;
    auto started = test::startProgramWithDefaults(dir.path());
    if (!started->started)
        return 1;
    Program& program = *started->program;
    const QStringList photos = {"photo.png",
                                "photo.webp",
                                "photo.heic",
                                "photo_irot.heic",
                                "photo_orientation6.tiff",
                                "orientation_1.jpg",
                                "triangle.gif",
                                "orientation_6.jpg"};
    QStringList names;
    for (const QString& photo : photos) {
        const QString name = QStringLiteral("%1_%2").arg(names.size() + 1).arg(photo);
        QFile::copy(test::testData(QStringLiteral("pictures/") + photo), dir.filePath(name));
        names << name;
    }
    Form1& form1 = program.form1();
    form1.textBox(QStringLiteral("Text1"))->setText(QStringLiteral("2700"));
    form1.textBox(QStringLiteral("Text2"))->setText(QStringLiteral("1800"));
    program.state().labelno = 1;
    runLayoutStep(program, dir.path(), names);
    Form2& form2 = program.form2();
    // Xvfb has no window manager to maximize it: the sheet fills the screen.
    form2.setGeometry(QGuiApplication::primaryScreen()->geometry());
    form2.show();
    if (!QTest::qWaitForWindowExposed(&form2))
        return 1;
    return grabScreen(out) ? 0 : 1;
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3)
        return 2;
    if (args[1] == QLatin1String("sheet"))
        return sheet(args[2]);
    if (args[1] == QLatin1String("folderdialog"))
        return folderDialog(args[2]);
    return 2;
}
