// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layoutstep.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/folderpath.h"
#include "layout/composer.h"
#include "layout/previewfit.h"
#include "layout/slotpreparer.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/dialogs.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <limits>
#include <optional>

namespace kumi {

namespace {

QSize pixelSize(double width, double height)
{
    return slotPixels(width, height, screenScale());
}

// Shows the file in the preview box, fitted into 2664 x 1993, and asks whether to lay it.
// nullopt when the file cannot be read; otherwise the user's answer.
std::optional<bool> previewConfirms(Program& program, const QString& path, double ratio)
{
    Form1& f1 = program.form1();
    f1.show();
    const QSizeF size = previewFit(ratio);
    const auto picture = loadPictureForScreen(path, pixelSize(size.width(), size.height()),
                                              f1.imagex(0)->devicePixelRatioF());
    if (!picture)
        return std::nullopt;
    f1.showPreview(*picture, ratio);
    return program.dialogs().messageBox(QStringLiteral("この画像を一覧表示しますか。"),
                                        MessageButtons::OkCancel,
                                        QStringLiteral("PREVIEW")) == answerOk;
}

void showLastLaid(Form1& f1, const QString& fileName, const QString& path, int number)
{
    Label* folder = f1.folderLabel();
    Label* name = f1.fileNameLabel();
    name->setCaption(nameAfterFolder(folder->caption(), fileName));
    const TwipsRect folderPlace = twipsGeometry(folder);
    TwipsRect namePlace = twipsGeometry(name);
    namePlace.left = folderPlace.left + folderPlace.width;
    namePlace.height = folderPlace.height;
    setTwipsGeometry(name, namePlace);
    f1.pathLabel()->setCaption(path);
    f1.numberLabel()->setCaption(QString::number(number));
}

// One layout while it runs in the windows: its progress shown when it lays more than a
// handful of files, the sheet window following each picture laid, and the windows brought
// forward with the skipped files named once it ends. It ends itself with the layout; the
// program's windows may be unloaded meanwhile (the program ends), and then it shows nothing.
class LayoutRun : public QObject
{
public:
    // `skipped`: what was given but is no picture file, named with the files the layout
    // skips.
    LayoutRun(Program& program, int total, QStringList skipped)
        : QObject(&program), m_program(program), m_skippedBefore(std::move(skipped))
    {
        Composer& composer = program.composer();
        connect(&program, &Program::unloaded, this, [this](int number) {
            if (number == 1 || number == 2) {
                m_ending = true;
                m_program.composer().cancel();
            }
        });
        connect(&composer, &Composer::slotLaid, this,
                [this](int number, const QString& path) { laid(number, path); });
        connect(&composer, &Composer::layingFinished, this,
                [this](const QStringList& skipped) { finish(skipped); });
        m_progress = SheetProgress::forWork(program, QStringLiteral("layoutProgress"),
                                            QStringLiteral("画像を並べています。（%1 / %2）"),
                                            total, Qt::NonModal);
    }

private:
    void laid(int number, const QString& path)
    {
        if (m_ending)
            return;
        Form1& f1 = m_program.form1();
        Form2& f2 = m_program.form2();
        f2.show();
        if (m_program.sheet().caption(number))
            f2.setWindowStateClassic(stateNormal);
        showLastLaid(f1, QFileInfo(path).fileName(), path, number);
        if (m_progress)
            m_progress->checkCancelled();
    }

    void finish(const QStringList& skippedByLayout)
    {
        const QStringList skipped = m_skippedBefore + skippedByLayout;
        // The next layout, which may start while the message below is open, has a run of
        // its own: this one follows the composer no more.
        Composer& composer = m_program.composer();
        disconnect(&composer, nullptr, this, nullptr);
        composer.setConfirmation({});
        m_progress.reset();
        deleteLater();
        if (m_ending)
            return;
        Form2& f2 = m_program.form2();
        f2.setWindowStateClassic(stateNormal);
        if (f2.isVisible())
            f2.bringToFront();
        if (!skipped.isEmpty())
            m_program.dialogs().messageBox(skippedFilesMessage(skipped), MessageButtons::Ok,
                                           QStringLiteral("メッセージ"));
    }

    Program& m_program;
    const QStringList m_skippedBefore;
    std::unique_ptr<SheetProgress> m_progress;
    bool m_ending = false;
};

} // namespace

std::unique_ptr<SheetProgress> SheetProgress::forWork(Program& program, const QString& objectName,
                                                      const QString& textFormat, int total,
                                                      Qt::WindowModality modality)
{
    constexpr int handful = 5;
    if (total <= handful)
        return nullptr;
    return std::make_unique<SheetProgress>(program, objectName, textFormat, total, modality);
}

SheetProgress::SheetProgress(Program& program, const QString& objectName, const QString& textFormat,
                             int total, Qt::WindowModality modality)
    : m_composer(program.composer()), m_format(textFormat), m_total(total)
{
    constexpr int progressDelayMs = 400;
    Form1& f1 = program.form1();
    auto* dialog =
        new QProgressDialog(m_format.arg(0).arg(total), QStringLiteral("中止"), 0, total, &f1);
    m_dialog = dialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(programTitle());
    dialog->setWindowModality(modality);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(progressDelayMs);
    // The progress must leave the preview and the confirmation box to be judged: it stands
    // beside the operation window, clear of the middle of the screen.
    if (const QScreen* screen = f1.screen()) {
        const QRect available = screen->availableGeometry();
        dialog->adjustSize();
        dialog->move(progressPlace(available, dialog->frameGeometry().size(),
                                   {f1.frameGeometry(), centredBoxArea(available)}));
    }
    dialog->setValue(0);
    connect(&m_composer, &Composer::progressed, this, [this](int done) { advance(done); });
    connect(dialog, &QProgressDialog::canceled, this, [this] { m_composer.cancel(); });
}

SheetProgress::~SheetProgress()
{
    if (!m_dialog)
        return;
    // The window reports itself hidden while it is destroyed: nothing here follows it any
    // more by then.
    if (QWindow* window = m_dialog->windowHandle())
        disconnect(window, nullptr, this, nullptr);
    disconnect(m_dialog, nullptr, this, nullptr);
    delete m_dialog;
}

void SheetProgress::checkCancelled()
{
    if (m_dialog && m_dialog->wasCanceled())
        m_composer.cancel();
}

void SheetProgress::advance(int done)
{
    if (!m_dialog)
        return;
    m_dialog->setLabelText(m_format.arg(done).arg(m_total));
    m_dialog->setValue(done);
    checkCancelled();
    // A cancelled progress hides its window, however it was cancelled.
    QWindow* window = m_dialog->windowHandle();
    if (window && !m_watchingWindow) {
        m_watchingWindow = true;
        connect(window, &QWindow::visibleChanged, this, [this] { checkCancelled(); });
    }
}

void runLayoutStep(Program& program, const QString& folder, const QStringList& fileNames,
                   int workers)
{
    if (fileNames.isEmpty() || program.composer().isLaying())
        return;
    program.state().fname = fnameFromFolder(folder);
    QStringList paths;
    for (const QString& fileName : fileNames)
        paths << joinFolderAndName(program.state().fname, fileName);
    runLayoutOfPaths(program, paths, {}, workers);
}

void runLayoutOfPaths(Program& program, const QStringList& paths, const QStringList& skipped,
                      int workers)
{
    Composer& composer = program.composer();
    if (composer.isLaying())
        return;
    if (paths.isEmpty()) {
        if (!skipped.isEmpty())
            program.dialogs().messageBox(skippedFilesMessage(skipped), MessageButtons::Ok,
                                         QStringLiteral("メッセージ"));
        return;
    }
    const QString box = sizeBoxAtFault(composer.options());
    if (!box.isEmpty()) {
        // The box as the user sees it, by the heading beside it.
        program.dialogs().messageBox(
            QStringLiteral("サイズの%1に正の数を入れてください。画像は表示しませんでした。")
                .arg(box),
            MessageButtons::Ok, QStringLiteral("メッセージ"));
        return;
    }
    Form1& f1 = program.form1();
    // Slot bitmaps are made at the device pixels of the sheet window's screen (the operation
    // window's while the sheet window is not loaded), so they stay sharp where a pixel has
    // more than one.
    const QWidget* sheetWindow = program.loadedForm(2);
    composer.setScreen(screenTwips());
    composer.setDevicePixelRatio((sheetWindow ? sheetWindow : &f1)->devicePixelRatioF());
    composer.setWorkers(workers);
    // Asked of each file as it comes while "表示確認" is on at that moment.
    composer.setConfirmation([&program](const QString& path, double ratio) {
        return previewConfirms(program, path, ratio);
    });

    // The run follows the layout to its end from the event loop and then ends itself.
    auto* run = new LayoutRun(program, int(paths.size()), skipped);
    if (!composer.lay(paths)) {
        composer.setConfirmation({});
        delete run;
    }
}

} // namespace kumi
