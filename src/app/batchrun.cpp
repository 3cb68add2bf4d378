// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/form1.h"
#include "app/program.h"
#include "app/settingsfile.h"
#include "browse/filelist.h"
#include "browse/folderpath.h"
#include "export/bmpbands.h"
#include "export/jpegconverter.h"
#include "export/outputtarget.h"
#include "export/pdfwriter.h"
#include "export/pngwriter.h"
#include "export/savenames.h"
#include "export/sheetdocument.h"
#include "export/sheetfile.h"
#include "layout/layoutstep.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace kumi {

namespace {

enum ExitStatus { exitDone = 0, exitUsage = 1, exitInput = 2, exitOutput = 3 };

void printError(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// Messages go to standard error; every question is answered OK and no dialog opens.
class ConsoleDialogs : public Dialogs
{
public:
    int messageBox(const QString& text, MessageButtons, const QString&) override
    {
        printError(text);
        return answerOk;
    }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&) override { return {}; }
};

// On a terminal, how much of the sheet is written: "\r書き出し中 n %". Large sheets take a
// while to write, and nothing else would show that the program is at work.
void showWriting(int done, int total)
{
    static int shown = -1;
    if (total <= 0 || isatty(STDERR_FILENO) != 1)
        return;
    const int percent = int(qint64(done) * 100 / total);
    if (percent == shown)
        return;
    shown = percent;
    std::fprintf(stderr, "\r%s %d %%", qPrintable(QStringLiteral("書き出し中")), percent);
    if (done >= total)
        std::fputs("\n", stderr);
    std::fflush(stderr);
}

bool writeSheetBmp(QIODevice& out, const SheetRenderer& renderer)
{
    const int rows = renderer.pixelSize().height();
    int written = 0;
    return writeBmpInBands(out, renderer.pixelSize(), 256,
                           [&renderer, &written, rows](int top, int count) {
                               QImage band = renderer.renderBand(top, count);
                               written += count;
                               showWriting(written, rows);
                               return band;
                           });
}

// Made as the JPEG save makes it: the sheet written as a BMP file in bands beside the target,
// converted by the converter library, the BMP removed. Neither step holds the whole sheet.
// A sheet too large for a JPEG has been refused before, with its reason.
bool writeSheetJpeg(const SheetRenderer& renderer, const QString& path, int quality)
{
    if (quality < 0 || quality > 255)
        return false;
    QTemporaryFile bmp(QFileInfo(path).absolutePath() + QStringLiteral("/.kumishashin-XXXXXX.bmp"));
    if (!bmp.open() || !writeSheetBmp(bmp, renderer) || !bmp.flush())
        return false;
    JpegConverter converter(QCoreApplication::applicationDirPath());
    const std::optional<short> result =
        converter.savetoJpeg(bmp.fileName(), path, static_cast<unsigned char>(quality));
    return result && *result == 0;
}

// `path`: where the output goes, checked by outputTarget.
bool writeOutput(Program& program, const BatchOptions& o, const QString& path)
{
    const SheetModel& sheet = program.sheet();
    const SheetRenderer renderer(sheet);
    switch (o.format) {
    case OutputFormat::SheetFile:
        return writeSheetFile(path, sheet, layoutInForce(program));
    case OutputFormat::Bmp: {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && writeSheetBmp(file, renderer) && file.commit();
    }
    case OutputFormat::Jpeg:
        return writeSheetJpeg(renderer, path, o.quality);
    case OutputFormat::Png:
        return writeSheetPng(renderer, path, 1, showWriting);
    case OutputFormat::Pdf:
        return writeSheetPdf(sheet, path, {}, [](int done, int pages) {
            showWriting(done, pages);
            return true;
        });
    }
    return false;
}

void applyOptions(Program& program, const BatchOptions& o)
{
    Form1& f1 = program.form1();
    const auto choose = [](const MenuGroup& group, int index) {
        if (QAction* item = group.item(index))
            item->trigger();
    };
    if (!o.width.isEmpty()) {
        f1.pictureSizeMenu().check(-1);
        f1.widthBox()->setText(o.width);
        f1.heightBox()->setText(o.height);
    }
    if (o.widthRule)
        choose(f1.sheetWidthMenu(), *o.widthRule);
    if (o.spacing)
        choose(f1.spacingMenu(), *o.spacing);
    if (o.captions)
        choose(f1.captionKindMenu(), *o.captions);
}

// Lays every picture of `folder` in the order of the file list. False after a message when
// the folder cannot be read or holds no picture that could be laid.
bool layFolder(Program& program, const QString& folder)
{
    FileList* files = program.form1().file1();
    if (!QFileInfo(folder).isDir() || !files->setFolder(folder)) {
        printError(
            QStringLiteral("フォルダーを読めません: %1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    QStringList names;
    for (int i = 0; i < files->count(); ++i)
        names.append(files->item(i)->text());
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QObject progress;
    if (terminal) {
        QObject::connect(&program.sheet(), &SheetModel::slotChanged, &progress,
                         [&names](int n, unsigned changes) {
                             if (changes & ChangeAdded)
                                 std::fprintf(stderr, "\r%d / %lld", n, qlonglong(names.size()));
                         });
    }
    runLayoutStep(program, files->folder(), names);
    if (terminal)
        std::fputs("\n", stderr);
    if (program.sheet().maxid() == 0) {
        printError(
            QStringLiteral("並べられる画像がありません: %1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    return true;
}

// Standard error carries the program's own messages only: Qt's notes on the files it reads
// and on the screen without a display are dropped, and so are the picture libraries' own
// complaints (libtiff's "PackBitsDecode: Warning ..." comes as a critical message of the TIFF
// reader): a file they cannot read is named by the program with its reason.
void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool library = context.category && std::strncmp(context.category, "qt.", 3) == 0;
    if ((type == QtCriticalMsg && !library) || type == QtFatalMsg)
        printError(text);
}

// The files a batch reads: the sheet file and its pictures, or the folder's pictures.
QStringList batchInputs(const QString& sheet)
{
    if (QFileInfo(sheet).isDir()) {
        QStringList pictures;
        for (const QString& name : patternFiles(sheet, picturePattern))
            pictures.append(QDir(sheet).filePath(name));
        return pictures;
    }
    QStringList inputs{sheet};
    if (const std::optional<KeptSheet> kept = readSheetFile(sheet)) {
        for (const KeptSlot& slot : kept->pictures)
            inputs.append(slot.path);
    }
    return inputs;
}

int runBatch(const BatchOptions& o)
{
    if (!o.sizeNote.isEmpty())
        printError(o.sizeNote);
    Program program(std::make_unique<ConsoleDialogs>());
    program.setQuitHandler([] {});
    const QString sheet = QFileInfo(o.sheet).absoluteFilePath();
    program.setProgramFolder(QDir::currentPath());
    // The settings file the windows would read, or the one given, named if it is refused.
    const QString settings = batchSettingsPath(o.settings, QCoreApplication::applicationDirPath());
    if (!readSettingsFile(settings)) {
        printError(settingsFileRefusal(settings));
        return exitInput;
    }
    program.setSettingsPath(settings);
    if (!program.start())
        return exitInput;
    // The output name is checked before anything is decoded.
    const OutputTarget target = outputTarget(o.output, batchInputs(sheet));
    if (!target.writable()) {
        printError(
            QStringLiteral("書き込めませんでした: %1（%2）")
                .arg(QDir::toNativeSeparators(o.output), outputRefusalText(*target.refusal)));
        return exitOutput;
    }
    applyOptions(program, o);
    if (outputFormatFor(sheet) == OutputFormat::SheetFile && QFileInfo(sheet).isFile()) {
        if (!openSheet(program, sheet))
            return exitInput;
    } else {
        if (o.title) {
            program.form1().albumTitleMenu().check(1);
            program.sheet().setTitleText(*o.title);
        }
        if (!layFolder(program, sheet))
            return exitInput;
        // The title shows only when asked for, not as the template's text.
        program.sheet().setTitleShown(bool(o.title));
    }
    // A JPEG holds at most 65535 rows and columns: a sheet beyond that is refused before
    // anything is written, saying why, as the window's JPEG save does.
    const QSize pixels = SheetRenderer(program.sheet()).pixelSize();
    if (o.format == OutputFormat::Jpeg && !fitsJpeg(pixels)) {
        printError(QStringLiteral("組写真の画像（幅 %1 × 高さ %2 ピクセル）は，JPG形式の上限"
                                  "（65535ピクセル）を超えるため，JPG形式では保存できません: %3")
                       .arg(pixels.width())
                       .arg(pixels.height())
                       .arg(QDir::toNativeSeparators(o.output)));
        return exitOutput;
    }
    if (!QFileInfo(QFileInfo(o.output).absolutePath()).isDir() ||
        !writeOutput(program, o, target.path)) {
        printError(
            QStringLiteral("書き込めませんでした: %1").arg(QDir::toNativeSeparators(o.output)));
        return exitOutput;
    }
    return exitDone;
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

bool startWindows(Program& program, const QString& sheetToOpen)
{
    // Start-up changes the current folder: a sheet named relative to it is found first.
    const QString sheet =
        sheetToOpen.isEmpty() ? QString() : QFileInfo(sheetToOpen).absoluteFilePath();
    if (!program.startAndShow())
        return false;
    if (!sheet.isEmpty())
        openSheet(program, sheet);
    return true;
}

int runProgram(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(argumentsOf(argc, argv));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return exitDone;
    case CommandLine::Action::Version:
        std::printf("kumishashin %s\n", KUMI_VERSION);
        return exitDone;
    case CommandLine::Action::Error:
        printError(line.error + QStringLiteral("\n(kumishashin --help で使い方を表示します)"));
        return exitUsage;
    case CommandLine::Action::Batch: {
        // No window is ever shown: the sheet is laid on a screen of its own, 1024 x 768 at
        // 96 dots per inch, which needs no display.
        QTemporaryDir screenDir;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screenDir.isValid()) {
            const QString config = screenDir.filePath(QStringLiteral("screen.json"));
            QFile file(config);
            if (file.open(QIODevice::WriteOnly))
                file.write(R"({"screens":[{"name":"batch","x":0,"y":0,"width":1024,)"
                           R"("height":768,"logicalDpi":96,"dpr":1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
        qInstallMessageHandler(quietQtNotes);
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return runBatch(line.batch);
    }
    case CommandLine::Action::Windows:
        break;
    }
    if (const QString note = noDisplayNote(); !note.isEmpty()) {
        std::fputs(qPrintable(note), stderr);
        return exitUsage;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Program program;
    if (!startWindows(program, line.sheetToOpen))
        return 1;
    return QApplication::exec();
}

} // namespace kumi
