// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batchsheet.h"

#include "app/settingsfile.h"
#include "browse/folderpath.h"
#include "export/bmpbands.h"
#include "export/jpegconverter.h"
#include "export/outputtarget.h"
#include "export/pdfwriter.h"
#include "export/pngwriter.h"
#include "export/savenames.h"
#include "export/sheetfile.h"
#include "layout/captiontext.h"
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

// 4: the output was written, but with empty frames where kept pictures could not be read.
enum ExitStatus { exitDone = 0, exitInput = 2, exitOutput = 3, exitPicturesMissing = 4 };

void printError(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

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
bool writeOutput(const Composer& composer, const BatchOptions& o, const QString& path)
{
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
        return writeSheetPng(renderer, path, 1, showWriting);
    case OutputFormat::Pdf:
        return writeSheetPdf(sheet, path, {}, [](int done, int pages) {
            showWriting(done, pages);
            return true;
        });
    }
    return false;
}

// The settings file the windows would read, or the one named on the command line. nullopt
// after the message naming the file when it cannot be read.
std::optional<LayoutSettings> readBatchSettings(const BatchOptions& o)
{
    const QString path = batchSettingsPath(o.settings, QCoreApplication::applicationDirPath());
    std::optional<LayoutSettings> settings = readSettingsFile(path);
    if (!settings)
        printError(settingsFileRefusal(path));
    return settings;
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
    if (o.justify)
        composer.chooseJustified(true);
    if (o.captionFormat) {
        composer.setCaptionFormat(*o.captionFormat);
        // A template alone asks for captions made from it.
        if (!o.captions)
            composer.chooseCaptionItem(captionFormatted);
    }
    if (o.captions)
        composer.chooseCaptionItem(*o.captions);
    if (o.captionFit)
        composer.setCaptionsFitted(true);
    if (o.orderTaken)
        composer.setOrderTaken(true);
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

// Opens the sheet file `path`, its pictures decoded on the thread pool; `missing` names
// those that could not be read, after a message that names each. False after the message
// when it is no sheet file that can be opened.
bool openSheetFile(Composer& composer, const QString& path, QStringList& missing)
{
    SheetFileError error = SheetFileError::None;
    const std::optional<KeptSheet> kept = readSheetFile(path, &error);
    if (!kept) {
        printError(sheetFileErrorMessage(error, QDir::toNativeSeparators(path)));
        return false;
    }
    QObject context;
    QObject::connect(&composer, &Composer::openFinished, &context,
                     [&missing](bool, const QStringList& unreadable) {
                         missing = unreadable;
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
    if (!o.sizeNote.isEmpty())
        printError(o.sizeNote);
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
    // The output name is checked before anything is decoded.
    const OutputTarget target = outputTarget(o.output, batchInputs(sheet));
    if (!target.writable()) {
        printError(
            QStringLiteral("書き込めませんでした: %1（%2）")
                .arg(QDir::toNativeSeparators(o.output), outputRefusalText(*target.refusal)));
        return exitOutput;
    }
    applyOptions(composer, o);
    QStringList missing;
    if (outputFormatFor(sheet) == OutputFormat::SheetFile && QFileInfo(sheet).isFile()) {
        if (!openSheetFile(composer, sheet, missing))
            return exitInput;
        // The kept sheet's rows are laid again, justified.
        if (o.justify)
            composer.chooseJustified(true);
        // The sheet file keeps its own fitting; asked for here, the captions are fitted.
        if (o.captionFit)
            composer.setCaptionsFitted(true);
    } else {
        if (o.title) {
            composer.setTitleText(*o.title);
            composer.chooseTitleItem(1);
        }
        if (!layFolder(composer, sheet))
            return exitInput;
        // The title shows only when asked for, not as the template's text.
        composer.sheet().setTitleShown(bool(o.title));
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
    if (!QFileInfo(QFileInfo(o.output).absolutePath()).isDir() ||
        !writeOutput(composer, o, target.path)) {
        printError(
            QStringLiteral("書き込めませんでした: %1").arg(QDir::toNativeSeparators(o.output)));
        return exitOutput;
    }
    // Written, but a script must be able to tell that the sheet is not whole.
    return missing.isEmpty() ? exitDone : exitPicturesMissing;
}

} // namespace kumi
