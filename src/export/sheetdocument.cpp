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
#include <QFileInfo>

#include <memory>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");
const QString sheetExtension = QStringLiteral(".kumi");

void message(Program& program, const QString& text)
{
    program.dialogs().messageBox(text, MessageButtons::Ok, messageTitle);
}

void findMissingPictures(Program& program, KeptSheet kept, const QStringList& unreadable,
                         const QString& keptIn, const QString& folder);
// Starts opening `kept` in the windows (see OpenRun); false when it could not start.
bool startOpening(Program& program, KeptSheet kept, const QString& keptIn, bool changed,
                  const QString& folder);

// The opening of a kept sheet while it runs in the windows: its pictures are decoded on
// the thread pool, more than a handful showing the progress long work shows, and once they
// are read the sheet window shows the opened sheet and the pictures that could not be read
// are named. It ends itself with the opening; a cancel leaves the sheet as it was.
class OpenRun : public QObject
{
public:
    // `keptIn` is the sheet file the opened sheet is then held by (empty: none); `changed`
    // marks it as holding work no sheet file holds; `folder` is where the missing pictures
    // are first looked for.
    OpenRun(Program& program, KeptSheet kept, QString keptIn, bool changed, QString folder)
        : QObject(&program), m_program(program), m_kept(std::move(kept)),
          m_keptIn(std::move(keptIn)), m_folder(std::move(folder)), m_changed(changed)
    {
        Composer& composer = program.composer();
        connect(&composer, &Composer::openFinished, this,
                [this](bool opened, const QStringList& unreadable) { finish(opened, unreadable); });
        // Modal: nothing else on the screen changes while the sheet is read.
        m_progress = SheetProgress::forWork(program, QStringLiteral("sheetOpenProgress"),
                                            QStringLiteral("組写真を開いています。（%1 / %2）"),
                                            int(m_kept.pictures.size()), Qt::ApplicationModal);
    }

    OpenRun(const OpenRun&) = delete;
    OpenRun& operator=(const OpenRun&) = delete;

private:
    void finish(bool opened, const QStringList& unreadable)
    {
        // A layout or another opening may start while the message below is open.
        disconnect(&m_program.composer(), nullptr, this, nullptr);
        m_progress.reset();
        deleteLater();
        if (!opened)
            return;
        Composer& composer = m_program.composer();
        composer.markKept(m_keptIn);
        if (m_changed)
            composer.markChanged();
        m_program.form2().show();
        m_program.refreshSelection();
        if (m_program.loadedForm(7))
            m_program.form7().showValuesInForce();
        findMissingPictures(m_program, m_kept, unreadable, m_keptIn, m_folder);
    }

    Program& m_program;
    const KeptSheet m_kept;
    const QString m_keptIn;
    const QString m_folder;
    std::unique_ptr<SheetProgress> m_progress;
    const bool m_changed;
};

// Lists the pictures of the opened sheet shown as empty frames and offers to look for them
// in a folder the user names; those found there are laid in their places (the sheet read
// again, now holding where they are, and so changed from its file).
void findMissingPictures(Program& program, KeptSheet kept, const QStringList& unreadable,
                         const QString& keptIn, const QString& folder)
{
    enum { done, chooseFolder };
    QString start = folder;
    while (!unreadable.isEmpty()) {
        const int answer = program.dialogs().ask(
            unreadablePicturesMessage(unreadable),
            {QStringLiteral("OK"), QStringLiteral("画像のフォルダーを指定…")}, done, messageTitle);
        if (answer != chooseFolder)
            return;
        const QString chosen =
            program.dialogs().chooseFolder(QStringLiteral("画像のフォルダーを指定"), start);
        if (chosen.isEmpty())
            continue;
        start = chosen;
        if (findPicturesIn(kept, QDir::fromNativeSeparators(chosen)) == 0)
            continue;
        // The run reading the sheet again asks once more about what is still missing.
        startOpening(program, std::move(kept), keptIn, true, start);
        return;
    }
}

bool startOpening(Program& program, KeptSheet kept, const QString& keptIn, bool changed,
                  const QString& folder)
{
    // Every picture is read before the sheet changes, so that a cancel leaves it as it was;
    // the run follows the opening to its end from the event loop.
    Composer& composer = program.composer();
    auto* run = new OpenRun(program, kept, keptIn, changed, folder);
    // The bitmaps are made at the sheet window's device pixels, as the layout makes them.
    composer.setScreen(screenTwips());
    composer.setDevicePixelRatio(program.form2().devicePixelRatioF());
    if (!composer.open(kept)) {
        delete run;
        return false;
    }
    return true;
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

bool openSheet(Program& program, const QString& path, SheetOrigin origin)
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
    const QFileInfo file(path);
    return startOpening(program, *kept,
                        origin == SheetOrigin::recovered ? QString() : file.absoluteFilePath(),
                        origin == SheetOrigin::recovered, file.absolutePath());
    return true;
}

} // namespace kumi
