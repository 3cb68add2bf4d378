// SPDX-License-Identifier: GPL-3.0-or-later
// Lays the first N photos of a folder through the program's own layout, headless, and
// writes the whole sheet as a BMP file, drawn from the sheet model band by band as the
// saves do:
//   layout_driver <photo folder> <count> <sheet.bmp>
// The slots are 320 x 240 pixels, captioned with the file name. The phase times, the
// slot bitmaps' size and the peak memory after the layout go to stderr.
// Only the layout runs through the real program; the driver itself answers its message
// boxes with OK.
#include "answeringdialogs.h"
#include "app/form1.h"
#include "app/program.h"
#include "export/capture.h"
#include "layout/layoutstep.h"
#include "runlayout.h"
#include "sheet/form2.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/dialogs.h"
#include "toolkit/formwindow.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "layout_driver: %s\n", what);
    return 1;
}

// The process's peak resident memory so far, in KB (0 when the system does not tell).
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QString twipsText(double twips)
{
    return QString::number(qRound(twips));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 4)
        return fail("usage: layout_driver <photo folder> <count> <sheet.bmp>");
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    const QString sheetPath = QString::fromLocal8Bit(argv[3]);
    QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (count <= 0 || names.size() < count)
        return fail("the folder holds fewer photos than asked for");
    names = names.mid(0, count);

    // The program starts from a folder of its own holding the default settings file.
    QTemporaryDir programFolder;
    if (!programFolder.isValid() ||
        !QFile::copy(QStringLiteral(KUMI_DEFAULT_SETTINGS),
                     programFolder.filePath(QStringLiteral("bsize01.INI"))))
        return fail("cannot prepare the program folder");
    QDir::setCurrent(programFolder.path());
    kumi::Program program(std::make_unique<kumi::bench::AnsweringDialogs>("layout_driver"));
    program.setProgramFolder(programFolder.path());
    program.setQuitHandler([] {});
    if (!program.startAndShow())
        return fail("the program did not start");

    kumi::Form1& f1 = program.form1();
    const kumi::TwipsScale scale = kumi::screenScale();
    f1.textBox(QStringLiteral("Text1"))->setText(twipsText(scale.toTwipsX(320)));
    f1.textBox(QStringLiteral("Text2"))->setText(twipsText(scale.toTwipsY(240)));
    f1.checkBox(QStringLiteral("Check2"))->setChecked(false);
    f1.menuItem(QStringLiteral("m11(1)"))->trigger();
    if (program.state().labelno != 1)
        return fail("the file-name caption kind was not taken");

    QElapsedTimer clock;
    clock.start();
    layAndRunUntilLaid(program, folder, names);
    const double layoutSeconds = clock.nsecsElapsed() / 1e9;
    const long layoutPeakKb = peakResidentKb();
    qsizetype slotBytes = 0;
    for (const kumi::SheetSlot& slot : program.sheet().laidSlots())
        slotBytes += slot.bitmap.sizeInBytes();

    // The save draws the whole sheet from the model and writes it band by band.
    clock.restart();
    if (!kumi::capturesheet(program.sheet(), sheetPath))
        return fail("the sheet could not be written");
    const double saveSeconds = clock.nsecsElapsed() / 1e9;
    const QSize sheet = kumi::SheetRenderer(program.sheet()).pixelSize();

    std::fprintf(stderr,
                 "layout_driver: %d slots: layout %.2f s, drawing and writing the sheet %.2f s; "
                 "slot bitmaps %.1f MB, peak RSS after the layout %.0f MB, after the save %.0f "
                 "MB, sheet %d x %d\n",
                 int(program.state().maxid), layoutSeconds, saveSeconds, slotBytes / 1048576.0,
                 layoutPeakKb / 1024.0, peakResidentKb() / 1024.0, sheet.width(), sheet.height());
    if (program.state().maxid != count)
        return fail("not every photo was laid");
    program.endNow();
    return 0;
}
