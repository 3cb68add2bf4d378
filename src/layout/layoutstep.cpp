// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/layoutstep.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/folderpath.h"
#include "layout/captiontext.h"
#include "layout/nextslot.h"
#include "layout/previewfit.h"
#include "layout/slotpreparer.h"
#include "picture/picture.h"
#include "picture/picturerefusal.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <limits>
#include <optional>

namespace kumi {

namespace {

std::optional<double> positiveNumber(const QLineEdit* box)
{
    const auto number = box ? parseNumber(box->text()) : std::nullopt;
    if (!number || !(*number > 0))
        return std::nullopt;
    return number;
}

QSize pixelSize(double width, double height)
{
    return slotPixels(width, height, screenScale());
}

// The size boxes must both hold a positive number before anything is laid.
struct SetSize
{
    double width = 0;  // single precision, as the slot's width
    double height = 0; // single precision, as the slot's height
    double heightNumber = 0;
};

std::optional<SetSize> readSizeBoxes(Program& program)
{
    Form1& f1 = program.form1();
    const auto width = positiveNumber(f1.widthBox());
    const auto height = positiveNumber(f1.heightBox());
    if (width && height)
        return SetSize{static_cast<float>(*width), static_cast<float>(*height), *height};
    // The box as the user sees it, by the heading beside it.
    const QString box = !width ? QStringLiteral("横") : QStringLiteral("縦");
    program.dialogs().messageBox(
        QStringLiteral("サイズの%1に正の数を入れてください。画像は表示しませんでした。").arg(box),
        MessageButtons::Ok, QStringLiteral("メッセージ"));
    return std::nullopt;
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

void addCaption(Program& program, int m, const QString& fileName, const QString& path)
{
    SharedState& state = program.state();
    Form2& f2 = program.form2();
    const QFileInfo info(path);
    const CaptionSource source{fileName, path, info.lastModified(), info.size(), m};
    SheetModel& sheet = program.sheet();
    const SheetSlot* slot = sheet.slot(m);
    if (!slot || !sheet.addCaption(m, state.labelno, captionText(state.labelno, source),
                                   slot->place.topLeft() + QPointF(state.capx, state.capy)))
        return;
    f2.setWindowStateClassic(stateNormal);
    // The title comes up after a captioned picture while "無し" is checked; the menu
    // keeps its marks.
    if (program.form1().albumTitleMenu().item(0)->isChecked())
        sheet.setTitleShown(true);
}

// Lays one readable file as slot maxid + 1 with its slot bitmap, `width` twips wide.
void laySlot(Program& program, const QString& fileName, const QString& path, const QImage& bitmap,
             QSize ownSize, double width, const SetSize& setSize)
{
    SharedState& state = program.state();
    Form1& f1 = program.form1();
    Form2& f2 = program.form2();
    f2.show();
    const int m = ++state.maxid;
    SheetModel& sheet = program.sheet();
    QRectF pattern = sheet.slotTemplatePlace();
    pattern.moveTop(state.topmargin);
    sheet.setSlotTemplatePlace(pattern);
    state.picpath.set(m, path);

    // The picture before is slot m - 1 wherever it was moved, or the template when that
    // slot is not on the sheet.
    const SheetSlot* before = sheet.slot(m - 1);
    const TwipsRect previous = twipsRect(before ? before->place : pattern);
    const SlotPlace place = nextSlotPlace({previous, twipsRect(pattern), width, state.sw,
                                           state.maxtop, double(state.xgap), double(state.ygap)});
    state.maxtop = place.maxtop;
    // The bitmap takes the slot's shape, which equal spacing stretches; the viewer takes
    // the picture's proportions from the file's own size.
    sheet.addSlot(m, path, bitmap, {place.left, place.top, width, setSize.height}, ownSize);
    sheet.setSize({sheet.size().width(),
                   sheetHeightFor(place.top, setSize.heightNumber, screenTwips().height)});
    if (state.labelno != 0)
        addCaption(program, m, fileName, path);
    showLastLaid(f1, fileName, path, m);
}

// One layout while it runs: its button disabled, its progress shown when it lays more than
// a handful of files, and whether it was cancelled or the program is ending.
class LayoutRun
{
public:
    LayoutRun(Program& program, Form1& f1, int total) : m_button(f1.layoutButton()), m_total(total)
    {
        if (m_button)
            m_button->setEnabled(false);
        QObject::connect(&program, &Program::unloaded, &m_watch, [this](int number) {
            if (number == 1 || number == 2) {
                m_ending = true;
                m_loop.quit();
            }
        });
        if (total <= handful)
            return;
        m_progress = newSheetProgress(f1, QStringLiteral("layoutProgress"), progressText(0), total,
                                      Qt::NonModal);
        QObject::connect(m_progress, &QProgressDialog::canceled, &m_loop, &QEventLoop::quit);
    }

    ~LayoutRun()
    {
        delete m_progress;
        if (m_button)
            m_button->setEnabled(true);
    }

    LayoutRun(const LayoutRun&) = delete;
    LayoutRun& operator=(const LayoutRun&) = delete;

    bool programEnding() const { return m_ending; }
    bool stopped() const { return m_ending || (m_progress && m_progress->wasCanceled()); }

    // Lets events run until the file is prepared; false when the layout was stopped meanwhile.
    bool waitFor(const QFuture<PreparedSlot>& future)
    {
        if (!future.isFinished()) {
            QFutureWatcher<PreparedSlot> watcher;
            QObject::connect(&watcher, &QFutureWatcherBase::finished, &m_loop, &QEventLoop::quit);
            watcher.setFuture(future);
            if (!future.isFinished() && !stopped())
                m_loop.exec();
        }
        return !stopped();
    }

    void advance(int done)
    {
        if (!m_progress)
            return;
        m_progress->setLabelText(progressText(done));
        m_progress->setValue(done);
    }

private:
    static constexpr int handful = 5;

    QString progressText(int done) const
    {
        return QStringLiteral("画像を並べています。（%1 / %2）").arg(done).arg(m_total);
    }

    QPointer<QPushButton> m_button;
    QPointer<QProgressDialog> m_progress;
    QObject m_watch;
    QEventLoop m_loop;
    const int m_total;
    bool m_ending = false;
};

} // namespace

QProgressDialog* newSheetProgress(Form1& f1, const QString& objectName, const QString& text,
                                  int total, Qt::WindowModality modality)
{
    constexpr int progressDelayMs = 400;
    auto* progress = new QProgressDialog(text, QStringLiteral("中止"), 0, total, &f1);
    progress->setObjectName(objectName);
    progress->setWindowTitle(programTitle());
    progress->setWindowModality(modality);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    progress->setMinimumDuration(progressDelayMs);
    // The progress must leave the preview and the confirmation box to be judged: it stands
    // beside the operation window, clear of the middle of the screen.
    if (const QScreen* screen = f1.screen()) {
        const QRect available = screen->availableGeometry();
        progress->adjustSize();
        progress->move(progressPlace(available, progress->frameGeometry().size(),
                                     {f1.frameGeometry(), centredBoxArea(available)}));
    }
    progress->setValue(0);
    return progress;
}

int layoutWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

void runLayoutStep(Program& program, const QString& folder, const QStringList& fileNames,
                   int workers)
{
    if (fileNames.isEmpty())
        return;
    Form1& f1 = program.form1();
    QPointer<QPushButton> button = f1.layoutButton();
    if (button && !button->isEnabled())
        return; // a layout is running
    const auto setSize = readSizeBoxes(program);
    if (!setSize)
        return;
    SharedState& state = program.state();
    state.fname = fnameFromFolder(folder);
    QStringList paths;
    for (const QString& fileName : fileNames)
        paths << joinFolderAndName(state.fname, fileName);
    // Slot bitmaps are made at the device pixels of the sheet window's screen (the operation
    // window's while the sheet window is not loaded), so they stay sharp where a pixel has
    // more than one.
    const QWidget* sheetWindow = program.loadedForm(2);
    const double deviceRatio = (sheetWindow ? sheetWindow : &f1)->devicePixelRatioF();
    const SlotSizing sizing{state.kankaku, setSize->width, setSize->height, screenScale(),
                            deviceRatio};

    LayoutRun run(program, f1, int(fileNames.size()));
    SlotPreparer preparer(paths, sizing, workers);
    const QCheckBox* confirm = f1.confirmBox();
    QStringList skipped;
    for (int i = 0; i < fileNames.size() && !run.stopped(); ++i) {
        if (!run.waitFor(preparer.future(i)))
            break;
        PreparedSlot prepared = preparer.take(i);
        const QString& fileName = fileNames[i];
        const QString& path = paths[i];
        state.fname = fnameFromFolder(folder);
        run.advance(i + 1);
        if (!prepared.header) {
            skipped << withRefusal(fileName, path, {});
            continue;
        }
        const double ratio =
            double(prepared.header->himetric.height()) / prepared.header->himetric.width();
        if (confirm && confirm->isChecked()) {
            const auto answer = previewConfirms(program, path, ratio);
            if (run.stopped())
                break;
            if (!answer) {
                skipped << fileName;
                continue;
            }
            if (!*answer)
                continue;
        }
        // The width rule may have been changed from the menu while the layout ran.
        const double width = slotWidth(state.kankaku, setSize->width, setSize->height, ratio);
        if (width != prepared.width)
            prepared.bitmap =
                loadSlotBitmap(path, pixelSize(width, setSize->height), sizing.devicePixelRatio);
        letPendingEventsRun(2);
        if (run.stopped())
            break;
        if (!prepared.bitmap) {
            skipped << withRefusal(
                fileName, path,
                devicePixels(pixelSize(width, setSize->height), sizing.devicePixelRatio));
            continue;
        }
        if (state.maxid == std::numeric_limits<std::int16_t>::max()) {
            skipped << fileName;
            continue;
        }
        laySlot(program, fileName, path, *prepared.bitmap, prepared.header->himetric, width,
                *setSize);
    }
    if (run.programEnding())
        return;
    Form2& f2 = program.form2();
    f2.setWindowStateClassic(stateNormal);
    if (f2.isVisible())
        f2.bringToFront();
    if (!skipped.isEmpty()) {
        program.dialogs().messageBox(
            QStringLiteral("次のファイルは画像として読めなかったため、表示しませんでした。\n") +
                skipped.join(QLatin1Char('\n')),
            MessageButtons::Ok, QStringLiteral("メッセージ"));
    }
}

} // namespace kumi
