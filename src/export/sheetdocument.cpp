// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetdocument.h"

#include "app/form1.h"
#include "app/form7.h"
#include "app/program.h"
#include "app/settingsfile.h"
#include "export/outputtarget.h"
#include "export/savetarget.h"
#include "layout/composer.h"
#include "layout/layoutstep.h"
#include "layout/slotpreparer.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWindow>

#include <memory>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");
const QString sheetExtension = QStringLiteral(".kumi");

void message(Program& program, const QString& text)
{
    program.dialogs().messageBox(text, MessageButtons::Ok, messageTitle);
}

// Opens `kept` through the composer, its pictures decoded on the thread pool; more than a
// handful show the progress long work shows. False when it was cancelled.
bool openKept(Program& program, const KeptSheet& kept, QStringList& unreadable)
{
    constexpr qsizetype handful = 5;
    Composer& composer = program.composer();
    const auto total = int(kept.pictures.size());
    const auto text = [total](int done) {
        return QStringLiteral("組写真を開いています。（%1 / %2）").arg(done).arg(total);
    };
    // Modal: nothing else on the screen changes while the sheet is read.
    const std::unique_ptr<QProgressDialog> progress(
        kept.pictures.size() > handful
            ? newSheetProgress(program.form1(), QStringLiteral("sheetOpenProgress"), text(0), total,
                               Qt::ApplicationModal)
            : nullptr);
    QObject watch;
    QEventLoop loop;
    bool opened = false;
    bool watchingWindow = false;
    if (progress) {
        // The progress may be cancelled from anywhere (its button, its close box, a script):
        // a cancelled progress hides its window.
        const auto stopWhenCancelled = [&progress, &composer] {
            if (progress->wasCanceled())
                composer.cancel();
        };
        QObject::connect(
            &composer, &Composer::progressed, &watch, [&, stopWhenCancelled](int done) {
                progress->setLabelText(text(done));
                progress->setValue(done);
                stopWhenCancelled();
                QWindow* window = progress->windowHandle();
                if (window && !watchingWindow) {
                    watchingWindow = true;
                    QObject::connect(window, &QWindow::visibleChanged, &watch, stopWhenCancelled);
                }
            });
        QObject::connect(progress.get(), &QProgressDialog::canceled, &watch,
                         [&composer] { composer.cancel(); });
    }
    QObject::connect(&composer, &Composer::openFinished, &watch,
                     [&](bool done, const QStringList& frames) {
                         opened = done;
                         unreadable = frames;
                         loop.quit();
                     });
    // The bitmaps are made at the sheet window's device pixels, as the layout makes them.
    composer.setScreen(screenTwips());
    composer.setDevicePixelRatio(program.form2().devicePixelRatioF());
    if (!composer.open(kept))
        return false;
    // Opening is one act for its caller (the menu item, the start-up with a sheet file):
    // the modal progress lets only its own cancel in meanwhile.
    if (composer.isLaying())
        loop.exec();
    return opened;
}

// Lists the pictures of the opened sheet shown as empty frames and offers to look for them
// in a folder the user names; those found there are laid in their places (the sheet read
// again, now holding where they are, and so changed from its file).
void findMissingPictures(Program& program, KeptSheet kept, QStringList unreadable,
                         const QString& sheetFolder)
{
    enum { done, chooseFolder };
    QString start = sheetFolder;
    while (!unreadable.isEmpty()) {
        const int answer = program.dialogs().ask(
            unreadablePicturesMessage(unreadable),
            {QStringLiteral("OK"), QStringLiteral("画像のフォルダーを指定…")}, done, messageTitle);
        if (answer != chooseFolder)
            return;
        const QString folder =
            program.dialogs().chooseFolder(QStringLiteral("画像のフォルダーを指定"), start);
        if (folder.isEmpty())
            continue;
        start = folder;
        if (findPicturesIn(kept, QDir::fromNativeSeparators(folder)) == 0)
            continue;
        const QString keptIn = program.composer().sheetPath();
        QStringList still;
        if (!openKept(program, kept, still))
            return;
        program.composer().markKept(keptIn);
        program.composer().markChanged();
        program.refreshSelection();
        unreadable = still;
    }
}

} // namespace

SheetLayout layoutInForce(Program& program)
{
    return program.composer().keptLayout();
}

namespace {

bool keepIn(Program& program, const QString& path)
{
    const OutputTarget target = outputTarget(path, sheetPicturePaths(program.sheet()));
    if (!target.writable() ||
        !writeSheetFile(target.path, program.sheet(), layoutInForce(program))) {
        message(program, QStringLiteral("組写真ファイル %1 を保存できませんでした。")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    program.composer().markKept(QFileInfo(path).absoluteFilePath());
    // What was kept is where a new history starts.
    program.composer().startHistory();
    message(program, QDir::toNativeSeparators(path) + QStringLiteral("  に組写真を保存しました。"));
    return true;
}

} // namespace

bool saveSheetFile(Program& program)
{
    const std::optional<QString> path =
        askSaveTarget(program, sheetExtension,
                      QStringLiteral("すでに同じ名前の組写真ファイルがあります。上書きしますか。"));
    return path && keepIn(program, *path);
}

bool keepSheet(Program& program)
{
    const QString path = program.composer().sheetPath();
    return path.isEmpty() ? saveSheetFile(program) : keepIn(program, path);
}

bool settleUnkeptChanges(Program& program)
{
    if (!program.composer().hasUnkeptChanges())
        return true;
    enum { keep, discard, cancel };
    const int answer = program.dialogs().ask(
        QStringLiteral("組写真の変更を保存しますか。"),
        {QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")},
        cancel, QStringLiteral("確認"));
    if (answer == discard)
        return true;
    return answer == keep && keepSheet(program);
}

void openChosenSheetFile(Program& program)
{
    const QString path = program.dialogs().chooseOpenFile(QStringLiteral("組写真を開く"),
                                                          QStringLiteral("組写真 (*.kumi)"));
    if (!path.isEmpty())
        openSheet(program, path);
}

bool openSheet(Program& program, const QString& path)
{
    if (program.composer().isLaying())
        return false;
    SheetFileError error = SheetFileError::None;
    const std::optional<KeptSheet> kept = readSheetFile(path, &error);
    if (!kept) {
        message(program, sheetFileErrorMessage(error, QDir::toNativeSeparators(path)));
        return false;
    }
    // The sheet on the screen is asked about once the file is known to open.
    if (!settleUnkeptChanges(program))
        return false;
    // Every picture is read before the sheet changes, so that a cancel leaves it as it was.
    QStringList unreadable;
    if (!openKept(program, *kept, unreadable))
        return false;
    program.composer().markKept(QFileInfo(path).absoluteFilePath());
    program.form2().show();
    program.refreshSelection();
    if (program.loadedForm(7))
        program.form7().showValuesInForce();
    findMissingPictures(program, *kept, unreadable, QFileInfo(path).absolutePath());
    return true;
}

} // namespace kumi
