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
#include <QPointer>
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

// The opening of a kept sheet while it runs in the windows: its pictures are decoded on
// the thread pool, more than a handful showing the progress long work shows, and once they
// are read the sheet window shows the opened sheet and the pictures that could not be read
// are named. It ends itself with the opening; a cancel leaves the sheet as it was.
class OpenRun : public QObject
{
public:
    OpenRun(Program& program, int total) : QObject(&program), m_program(program), m_total(total)
    {
        constexpr int handful = 5;
        Composer& composer = program.composer();
        connect(&composer, &Composer::openFinished, this,
                [this](bool opened, const QStringList& unreadable) { finish(opened, unreadable); });
        if (total <= handful)
            return;
        // Modal: nothing else on the screen changes while the sheet is read.
        m_progress = newSheetProgress(program.form1(), QStringLiteral("sheetOpenProgress"),
                                      progressText(0), total, Qt::ApplicationModal);
        connect(&composer, &Composer::progressed, this, [this](int done) { advance(done); });
        connect(m_progress, &QProgressDialog::canceled, this,
                [this] { m_program.composer().cancel(); });
    }

    ~OpenRun() override { dropProgress(); }

    OpenRun(const OpenRun&) = delete;
    OpenRun& operator=(const OpenRun&) = delete;

private:
    QString progressText(int done) const
    {
        return QStringLiteral("組写真を開いています。（%1 / %2）").arg(done).arg(m_total);
    }

    void advance(int done)
    {
        if (!m_progress)
            return;
        m_progress->setLabelText(progressText(done));
        m_progress->setValue(done);
        stopWhenCancelled();
        // The progress may be cancelled from anywhere (its button, its close box, a
        // script): a cancelled progress hides its window.
        QWindow* window = m_progress->windowHandle();
        if (window && !m_watchingWindow) {
            m_watchingWindow = true;
            connect(window, &QWindow::visibleChanged, this, [this] { stopWhenCancelled(); });
        }
    }

    void stopWhenCancelled()
    {
        if (m_progress && m_progress->wasCanceled())
            m_program.composer().cancel();
    }

    // The progress's window reports itself hidden while it is destroyed: nothing here
    // follows it any more by then.
    void dropProgress()
    {
        if (!m_progress)
            return;
        if (QWindow* window = m_progress->windowHandle())
            disconnect(window, nullptr, this, nullptr);
        disconnect(m_progress, nullptr, this, nullptr);
        delete m_progress;
    }

    void finish(bool opened, const QStringList& unreadable)
    {
        // A layout or another opening may start while the message below is open.
        disconnect(&m_program.composer(), nullptr, this, nullptr);
        dropProgress();
        deleteLater();
        if (!opened)
            return;
        m_program.form2().show();
        m_program.refreshSelection();
        if (m_program.loadedForm(7))
            m_program.form7().showValuesInForce();
        if (!unreadable.isEmpty())
            message(m_program, unreadablePicturesMessage(unreadable));
    }

    Program& m_program;
    QPointer<QProgressDialog> m_progress;
    const int m_total;
    bool m_watchingWindow = false;
};

} // namespace

SheetLayout layoutInForce(Program& program)
{
    return program.composer().keptLayout();
}

void saveSheetFile(Program& program)
{
    const std::optional<QString> path =
        askSaveTarget(program, sheetExtension,
                      QStringLiteral("すでに同じ名前の組写真ファイルがあります。上書きしますか。"));
    if (!path)
        return;
    const OutputTarget target = outputTarget(*path, sheetPicturePaths(program.sheet()));
    if (!target.writable() ||
        !writeSheetFile(target.path, program.sheet(), layoutInForce(program))) {
        message(program, QStringLiteral("組写真ファイル %1 を保存できませんでした。")
                             .arg(QDir::toNativeSeparators(*path)));
        return;
    }
    message(program,
            QDir::toNativeSeparators(*path) + QStringLiteral("  に組写真を保存しました。"));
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
    // Every picture is read before the sheet changes, so that a cancel leaves it as it was;
    // the run follows the opening to its end from the event loop.
    Composer& composer = program.composer();
    auto* run = new OpenRun(program, int(kept->pictures.size()));
    // The bitmaps are made at the sheet window's device pixels, as the layout makes them.
    composer.setScreen(screenTwips());
    composer.setDevicePixelRatio(program.form2().devicePixelRatioF());
    if (!composer.open(*kept)) {
        delete run;
        return false;
    }
    return true;
}

} // namespace kumi
