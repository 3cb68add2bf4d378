#include "app/batchsheet.h"

#include "app/installtree.h"
#include "app/settingsfile.h"
#include "browse/folderpath.h"
#include "export/bmpbands.h"
#include "export/jpegconverter.h"
#include "export/pdfwriter.h"
#include "export/pngwriter.h"
#include "export/savenames.h"
#include "export/sheetfile.h"
#include "layout/composer.h"
#include "sheet/sheetdesign.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/fonts.h"
#include "toolkit/screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace kumi {

namespace {

enum ExitStatus { exitDone = 0, exitInput = 2, exitOutput = 3 };

void printError(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

bool writeSheetBmp(QIODevice& out, const SheetRenderer& renderer)
{
    return writeBmpInBands(out, renderer.pixelSize(), 256, [&renderer](int top, int rows) {
        return renderer.renderBand(top, rows);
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

bool writeOutput(const Composer& composer, const BatchOptions& o)
{
    const QString path = QFileInfo(o.output).absoluteFilePath();
    const SheetModel& sheet = composer.sheet();
    const SheetRenderer renderer(sheet);
    switch (o.format) {
    case OutputFormat::SheetFile:
        return writeSheetFile(path, sheet, composer.keptLayout());
    case OutputFormat::Bmp: {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && writeSheetBmp(file, renderer) && file.commit();
    }
    case OutputFormat::Jpeg:
        return writeSheetJpeg(renderer, path, o.quality);
    case OutputFormat::Png:
        return writeSheetPng(renderer, path);
    case OutputFormat::Pdf:
        return writeSheetPdf(sheet, path);
    }
    return false;
}

// The settings file named on the command line, or the one the windows program reads at
// start-up: the user's own when installed, else the current folder's. nullopt after the
// message when it cannot be read.
std::optional<LayoutSettings> readBatchSettings(const BatchOptions& o)
{
    QString path = o.settings.isEmpty() ? QString() : QFileInfo(o.settings).absoluteFilePath();
    if (path.isEmpty()) {
        const QString programFolder = QDir::currentPath();
        QString folder = programFolder;
        if (runsInstalled(programFolder)) {
            folder = userConfigFolder();
            seedUserSettings(programFolder, folder);
        }
        path = QDir(folder).filePath(QString::fromLatin1(settingsFileName));
    }
    std::optional<LayoutSettings> settings = readSettingsFile(path);
    if (!settings)
        // The second line tells the user where the file was looked for.
        printError(QStringLiteral("初期設定データファイル bsize01.INI  が無いか。壊れています。"
                                  "起動できません。") +
                   QLatin1Char('\n') + QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return settings;
}

void applyOptions(Composer& composer, const BatchOptions& o)
{
    if (!o.width.isEmpty()) {
        composer.choosePictureSizeItem(-1);
        composer.setPictureSize(o.width.toDouble(), o.height.toDouble());
    }
    if (o.widthRule)
        composer.chooseSheetWidth(*o.widthRule);
    if (o.spacing)
        composer.chooseSpacing(*o.spacing);
    if (o.captions)
        composer.chooseCaptionItem(*o.captions);
}

// Runs the event loop until `composer` has finished what it was started on.
void waitForComposer(Composer& composer)
{
    if (!composer.isLaying())
        return;
    QObject context;
    QObject::connect(&composer, &Composer::layingChanged, &context, [](bool laying) {
        if (!laying)
            QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

// Lays every picture of `folder` in the order of the file list. False after a message when
// the folder cannot be read or holds no picture that could be laid.
bool layFolder(Composer& composer, const QString& folder)
{
    const std::optional<QString> listed =
        QFileInfo(folder).isDir() ? readableFolder(folder) : std::nullopt;
    if (!listed) {
        printError(
            QStringLiteral("フォルダーを読めません: %1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QString fname = fnameFromFolder(*listed);
    QStringList paths;
    for (const QString& name : folderPictures(*listed))
        paths.append(joinFolderAndName(fname, name));
    const bool terminal = isatty(STDERR_FILENO) == 1;
    QObject context;
    if (terminal) {
        QObject::connect(&composer, &Composer::slotLaid, &context, [&paths](int n) {
            std::fprintf(stderr, "\r%d / %lld", n, qlonglong(paths.size()));
        });
    }
    QObject::connect(&composer, &Composer::layingFinished, &context,
                     [](const QStringList& skipped) {
                         if (!skipped.isEmpty())
                             printError(skippedFilesMessage(skipped));
                     });
    if (composer.lay(paths))
        waitForComposer(composer);
    if (terminal)
        std::fputs("\n", stderr);
    if (composer.sheet().maxid() == 0) {
        printError(
            QStringLiteral("並べられる画像がありません: %1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    return true;
}

// Opens the sheet file `path`, its pictures decoded on the thread pool. False after the
// message when it is no sheet file that can be opened.
bool openSheetFile(Composer& composer, const QString& path)
{
    SheetFileError error = SheetFileError::None;
    const std::optional<KeptSheet> kept = readSheetFile(path, &error);
    if (!kept) {
        printError(sheetFileErrorMessage(error, QDir::toNativeSeparators(path)));
        return false;
    }
    QObject context;
    QObject::connect(&composer, &Composer::openFinished, &context,
                     [](bool, const QStringList& unreadable) {
                         if (!unreadable.isEmpty())
                             printError(unreadablePicturesMessage(unreadable));
                     });
    if (!composer.open(*kept))
        return false;
    waitForComposer(composer);
    return true;
}

} // namespace

int runBatchSheet(const BatchOptions& o)
{
    registerFontSubstitutes();
    const QString sheet = QFileInfo(o.sheet).absoluteFilePath();
    Composer composer;
    composer.setScreen(screenTwips());
    composer.setWorkers(layoutWorkers());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        composer.setDevicePixelRatio(screen->devicePixelRatio());
    designSheet(composer.sheet(), QGuiApplication::palette().color(QPalette::Window));
    composer.startSheet();
    const std::optional<LayoutSettings> settings = readBatchSettings(o);
    if (!settings)
        return exitInput;
    composer.setSettings(*settings);
    applyOptions(composer, o);
    if (outputFormatFor(sheet) == OutputFormat::SheetFile && QFileInfo(sheet).isFile()) {
        if (!openSheetFile(composer, sheet))
            return exitInput;
    } else {
        if (o.title) {
            composer.setTitleText(*o.title);
            composer.chooseTitleItem(1);
        }
        if (!layFolder(composer, sheet))
            return exitInput;
    }
    // A JPEG holds at most 65535 rows and columns: a sheet beyond that is refused before
    // anything is written, saying why, as the window's JPEG save does.
    const QSize pixels = SheetRenderer(composer.sheet()).pixelSize();
    if (o.format == OutputFormat::Jpeg && !fitsJpeg(pixels)) {
        printError(QStringLiteral("組写真の画像（幅 %1 × 高さ %2 ピクセル）は，JPG形式の上限"
                                  "（65535ピクセル）を超えるため，JPG形式では保存できません: %3")
                       .arg(pixels.width())
                       .arg(pixels.height())
                       .arg(QDir::toNativeSeparators(o.output)));
        return exitOutput;
    }
    if (!QFileInfo(QFileInfo(o.output).absolutePath()).isDir() || !writeOutput(composer, o)) {
        printError(
            QStringLiteral("書き込めませんでした: %1").arg(QDir::toNativeSeparators(o.output)));
        return exitOutput;
    }
    return exitDone;
}

} // namespace kumi
