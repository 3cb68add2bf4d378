// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/composer.h"

#include "layout/captiontext.h"
#include "layout/nextslot.h"
#include "layout/rowrules.h"
#include "layout/slotpreparer.h"
#include "picture/picture.h"
#include "picture/picturerefusal.h"
#include "picture/quarterturn.h"
#include "toolkit/units.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>

namespace kumi {

namespace {

// The step a layout makes, named after its button.
const QString layoutStepName = QStringLiteral("一覧表示決定");

// The highest picture number, as the program counts them.
constexpr int lastNumber = std::numeric_limits<std::int16_t>::max();

// The empty frame that stands for a kept picture that could not be read.
QImage emptyFrame(QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    return frame;
}

// `paths` in the order their photos were taken (a photo that does not say by its file's
// date), those taken at the same time in the order given. Reads each file's EXIF data.
QStringList inTakenOrder(const QStringList& paths)
{
    std::vector<std::pair<QDateTime, qsizetype>> taken;
    taken.reserve(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const PhotoExif exif = readPhotoExif(paths[i]);
        taken.emplace_back(exif.taken.isValid() ? exif.taken : QFileInfo(paths[i]).lastModified(),
                           i);
    }
    std::stable_sort(taken.begin(), taken.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList ordered;
    ordered.reserve(paths.size());
    for (const auto& [when, index] : taken)
        ordered.append(paths[index]);
    return ordered;
}

// The step that gives every picture its caption again.
const QString recaptionStepName = QStringLiteral("見出しを付け直す");

// `work` run on a thread of the global pool; its result in the future.
template <typename Result> QFuture<Result> onWorker(std::function<Result()> work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

} // namespace

QString turnName(int quarterTurns)
{
    switch (quarterTurnsOf(quarterTurns)) {
    case 1:
        return QStringLiteral("右に90度回転");
    case 2:
        return QStringLiteral("180度回転");
    case 3:
        return QStringLiteral("左に90度回転");
    default:
        return {};
    }
}

QString skippedFilesMessage(const QStringList& fileNames)
{
    return QStringLiteral("次のファイルは画像として読めなかったため、表示しませんでした。\n") +
           fileNames.join(QLatin1Char('\n'));
}

LayoutOptions withPictureSizeItem(LayoutOptions options, int index)
{
    if (index < 0 || index >= int(std::size(pictureSizeItems))) {
        options.sizeItem = -1;
        return options;
    }
    options.sizeItem = index;
    options.width = pictureSizeItems[index].width;
    options.height = pictureSizeItems[index].height;
    return options;
}

QString sizeBoxAtFault(const LayoutOptions& options)
{
    if (!(options.width > 0))
        return QStringLiteral("横");
    if (!(options.height > 0))
        return QStringLiteral("縦");
    return {};
}

// One layout or opening while it runs: the files, their preparation and what came of them.
struct Composer::Run
{
    QStringList paths;
    std::unique_ptr<SlotPreparer> preparer;
    int next = 0;
    bool cancelled = false;
    // A layout: the set size, read once as it starts.
    double width = 0;  // single precision, as the slot's width
    double height = 0; // single precision, as the slot's height
    double heightNumber = 0;
    SlotSizing sizing;
    QStringList skipped;
    // An opening: the kept sheet and the bitmaps read so far, by number.
    std::optional<KeptSheet> kept;
    std::vector<const KeptSlot*> keptSlots;
    std::map<int, QImage> bitmaps;
    std::map<int, QSize> ownSizes;
    QStringList unreadable;
    // A layout: the state before the part of it not yet in the history.
    ComposerState before;
    // Empty frames of one size share one bitmap: a sheet of thousands of missing pictures
    // costs a frame per size, not a bitmap per slot.
    std::map<std::pair<int, int>, QImage> frames;
};

Composer::Composer(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &Composer::takePrepared);
    // Both come from the event loop: their watchers go with the composer, so a result that
    // comes after it is dropped.
    connect(&m_orderWatcher, &QFutureWatcherBase::finished, this, [this] {
        if (!m_run)
            return;
        m_run->paths = m_orderWatcher.result();
        startPreparing();
    });
    connect(&m_recaptionWatcher, &QFutureWatcherBase::finished, this, &Composer::finishRecaption);
    connect(&m_sheet, &SheetModel::sheetChanged, this, &Composer::noteEdited);
    connect(&m_sheet, &SheetModel::slotChanged, this, &Composer::noteEdited);
    connect(&m_sheet, &SheetModel::captionChanged, this, &Composer::noteEdited);
    connect(&m_sheet, &SheetModel::titleChanged, this, &Composer::noteEdited);
    connect(&m_sheet, &SheetModel::raised, this, &Composer::noteEdited);
    connect(&m_sheet, &SheetModel::orderChanged, this, &Composer::noteEdited);
}

void Composer::noteEdited()
{
    const bool was = m_changed;
    m_changed = true;
    emit sheetEdited();
    if (!was)
        emit keptStateChanged();
}

bool Composer::hasUnkeptChanges() const
{
    if (!m_changed)
        return false;
    const auto& laid = m_sheet.laidSlots();
    return std::any_of(laid.begin(), laid.end(), [](const SheetSlot& s) { return !s.erased; });
}

void Composer::markKept(const QString& path)
{
    m_changed = false;
    m_sheetPath = path;
    emit keptStateChanged();
}

void Composer::markChanged()
{
    m_changed = true;
    emit sheetEdited();
    emit keptStateChanged();
}

Composer::~Composer()
{
    // The preparer waits for its workers before the files they read go.
    m_run.reset();
}

void Composer::setScreen(const ScreenTwips& screen)
{
    m_screen = screen;
    m_sheet.setScale(screen.scale);
}

void Composer::startSheet()
{
    // The preview, the slot template and the single-picture view follow the model's frame.
    m_sheet.setSlotTemplateFramed(true);
    m_sheet.setTemplateFramed(true);
    // The slot template's place as the sheet window is drawn: the first picture of each
    // row goes right of it.
    m_sheet.setSlotTemplatePlace({15, 720, 75, 1095});
    m_sheet.setSize({m_screen.width, m_screen.height});
    m_wrapWidth = m_sheet.size().width();
    startHistory();
    emit optionsChanged();
    // A new sheet: nothing to lose yet.
    markKept({});
}

void Composer::setOptions(const LayoutOptions& options)
{
    m_options = options;
    emit optionsChanged();
}

void Composer::setWrapWidth(double twips)
{
    m_wrapWidth = twips;
    emit optionsChanged();
}

void Composer::setPictureSize(double width, double height)
{
    if (m_options.width == width && m_options.height == height)
        return;
    m_options.width = width;
    m_options.height = height;
    emit optionsChanged();
}

void Composer::choosePictureSizeItem(int index)
{
    m_options = withPictureSizeItem(m_options, index);
    emit optionsChanged();
}

void Composer::chooseSheetWidth(int index)
{
    m_options.widthRule = index;
    m_sheet.setSize({sheetWidthFor(index, m_screen.width), m_sheet.size().height()});
    m_wrapWidth = m_sheet.size().width();
    emit optionsChanged();
}

void Composer::chooseSpacing(int index)
{
    m_options.spacing = index;
    emit optionsChanged();
}

void Composer::chooseJustified(bool justified)
{
    m_options.justified = justified;
    if (!isLaying() && !m_sheet.order().empty())
        layInOrder(justified, m_options.height, !justified);
    emit optionsChanged();
}

void Composer::layAgain()
{
    if (!isLaying())
        layInOrder(m_options.justified, m_options.height, false);
}

bool Composer::moveInOrder(int number, OrderMove move)
{
    if (isLaying())
        return false;
    const std::vector<int> order = movedInOrder(m_sheet.order(), number, move);
    if (order == m_sheet.order() || !m_sheet.setOrder(order))
        return false;
    layAgain();
    return true;
}

bool Composer::turnPicture(int number, int quarterTurns)
{
    const SheetSlot* slot = m_sheet.slot(number);
    const int turn = quarterTurnsOf(quarterTurns);
    if (isLaying() || m_turning || !slot || turn == 0)
        return false;
    const int turns = quarterTurnsOf(slot->turns + turn);
    const QRectF was = slot->place;
    QRectF place = was;
    if (turn % 2) {
        // The turned picture's proportions at the slot's height, as a layout gives a picture
        // its proportional width; a slot that keeps no own size swaps its own proportions.
        const QSize own = turnedSize(slot->ownSize, turns);
        const double ratio = own.isEmpty() ? was.width() / std::max(1.0, was.height())
                                           : double(own.height()) / own.width();
        place.setWidth(slotWidth(0, 0, was.height(), ratio));
    }
    const QSize pixels = slotPixels(place.width(), place.height(), m_screen.scale);
    m_turning = true;
    onWorker<std::optional<QImage>>([path = slot->path, pixels, ratio = m_devicePixelRatio, turns] {
        return loadSlotBitmap(path, pixels, ratio, turns);
    })
        .then(this, [this, number, turn, turns, was, place,
                     path = slot->path](std::optional<QImage> bitmap) {
            m_turning = false;
            const SheetSlot* now = m_sheet.slot(number);
            // The sheet went on meanwhile (an undo, an erase, a move): the turn is dropped.
            if (!now || now->path != path || now->place != was ||
                quarterTurnsOf(now->turns + turn) != turns) {
                emit turned(number, false);
                return;
            }
            // A copy of its own, so the worker's freed memory is not pinned around it.
            const QImage picture = bitmap ? bitmap->copy() : turnedClockwise(now->bitmap, turn);
            step(turnName(turn), [&] { m_sheet.turnSlot(number, turns, place, picture); });
            emit turned(number, true);
        });
    return true;
}

void Composer::layInOrder(bool justified, double height, bool atSetHeight)
{
    if (m_sheet.order().empty() || (justified && !(height > 0)))
        return;
    QRectF pattern = m_sheet.slotTemplatePlace();
    pattern.moveTop(m_settings.values[0]);
    m_sheet.setSlotTemplatePlace(pattern);
    const std::vector<int> order = m_sheet.order();
    RowsInput input{{},
                    twipsRect(pattern),
                    m_wrapWidth,
                    double(m_settings.values[1]),
                    double(m_settings.values[2]),
                    justified,
                    height};
    for (int number : order) {
        const QRectF& place = m_sheet.slot(number)->place;
        if (atSetHeight && place.height() > 0 && height > 0)
            input.sizes.emplace_back(place.width() / place.height() * height, height);
        else
            input.sizes.push_back(place.size());
    }
    const RowsPlaces laid = layInRows(input);
    placeSlots(order, laid.places);
    m_lowestEdge = laid.lowestEdge;
    // The sheet reaches below the last row as the layout would make it.
    const double lastTop = laid.places.back().top();
    double bottom = 0;
    for (const QRectF& place : laid.places)
        bottom = std::max(bottom, place.bottom());
    m_sheet.setSize(
        {m_sheet.size().width(),
         sheetHeightFor(lastTop, std::max(m_options.height, bottom - lastTop), m_screen.height)});
    // The lowest edge the next layout starts from is announced with the options.
    emit optionsChanged();
}

void Composer::placeSlots(const std::vector<int>& numbers, const std::vector<QRectF>& places)
{
    struct Work
    {
        QString path;
        QSize pixels;
        int turns = 0;
        std::optional<QImage> bitmap;
    };
    const TwipsScale& scale = m_screen.scale;
    std::vector<Work> work(numbers.size());
    {
        // A row or a sheet of pictures decoded side by side; the sheet changes when all are.
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(1, layoutWorkers()));
        for (size_t i = 0; i < numbers.size() && i < places.size(); ++i) {
            const SheetSlot* slot = m_sheet.slot(numbers[i]);
            if (!slot)
                continue;
            const QSize pixels = slotPixels(places[i].width(), places[i].height(), scale);
            if (pixels == slotPixels(slot->place.width(), slot->place.height(), scale))
                continue;
            work[i] = {slot->path, pixels, slot->turns, std::nullopt};
            pool.start([&item = work[i], ratio = m_devicePixelRatio] {
                item.bitmap = loadSlotBitmap(item.path, item.pixels, ratio, item.turns);
            });
        }
        pool.waitForDone();
    }
    for (size_t i = 0; i < numbers.size() && i < places.size(); ++i) {
        const SheetSlot* slot = m_sheet.slot(numbers[i]);
        if (!slot)
            continue;
        // A picture that can no longer be read keeps its bitmap, drawn at the new size.
        m_sheet.placeSlot(numbers[i], places[i], work[i].bitmap ? *work[i].bitmap : slot->bitmap);
    }
}

const SheetSlot* Composer::previousSlot(int m) const
{
    if (!m_sheet.slot(m - 1) || m_sheet.order().empty())
        return nullptr;
    return m_sheet.slot(m_sheet.order().back());
}

void Composer::justifyRowEndingAt(int last, bool lastRow)
{
    const std::vector<int>& order = m_sheet.order();
    const auto found = std::find(order.begin(), order.end(), last);
    const SheetSlot* end = m_sheet.slot(last);
    if (found == order.end() || !end)
        return;
    const double xgap = m_settings.values[1];
    const TwipsRect pattern = twipsRect(m_sheet.slotTemplatePlace());
    const double start = rowStart(pattern, xgap);
    const double right = justifiedRightEdge(pattern, xgap, m_wrapWidth);
    if (lastRow && end->place.right() <= right)
        return;
    // The row: the pictures before it in order side by side at its top, back to the one at
    // the row's start. A row the user has rearranged is left as it is.
    constexpr double near = 1; // twips
    std::vector<int> row{last};
    for (auto at = found; std::abs(m_sheet.slot(*at)->place.left() - start) >= near; --at) {
        if (at == order.begin())
            return;
        const QRectF& here = m_sheet.slot(*at)->place;
        const QRectF& before = m_sheet.slot(*(at - 1))->place;
        if (std::abs(before.top() - here.top()) >= near ||
            std::abs(before.right() + xgap - here.left()) >= near)
            return;
        row.insert(row.begin(), *(at - 1));
    }
    std::vector<double> aspects;
    for (int number : row) {
        const QRectF& place = m_sheet.slot(number)->place;
        aspects.push_back(place.height() > 0 ? place.width() / place.height() : 1);
    }
    placeSlots(row, justifiedRow(aspects, start, end->place.top(), right, xgap));
}

void Composer::choosePictureFrame(bool framed)
{
    m_options.pictureFramed = framed;
    // New slots and captions copy their template's frame; those on the sheet keep theirs.
    m_sheet.setSlotTemplateFramed(framed);
    m_sheet.setTemplateFramed(framed);
    emit optionsChanged();
}

void Composer::chooseCaptionItem(int index)
{
    constexpr int hideAllItem = 6;
    m_options.captionItem = index;
    m_options.captionKind = index;
    if (index == hideAllItem) {
        m_sheet.setAllCaptionsShown(false);
        m_sheet.setTitleShown(false);
        m_options.captionKind = 0;
        // Only "無し" and "有り" take part in the title's marks.
        m_options.titleItem = 0;
    }
    emit optionsChanged();
}

void Composer::setCaptionFormat(const QString& format)
{
    if (m_options.captionFormat == format)
        return;
    m_options.captionFormat = format;
    emit optionsChanged();
}

void Composer::setCaptionsFitted(bool fitted)
{
    m_sheet.setCaptionsFitted(fitted);
    emit optionsChanged();
}

void Composer::setOrderTaken(bool ordered)
{
    if (m_options.orderTaken == ordered)
        return;
    m_options.orderTaken = ordered;
    emit optionsChanged();
}

void Composer::showAllCaptions()
{
    constexpr int hideAllItem = 6;
    m_sheet.setAllCaptionsShown(true);
    if (m_options.captionItem == hideAllItem) {
        m_options.captionItem = 1;
        m_options.captionKind = 1;
    }
    m_sheet.setTitleShown(true);
    emit optionsChanged();
}

void Composer::chooseTitleItem(int index)
{
    if (index != 0 && index != 1)
        return;
    m_options.titleItem = index;
    m_sheet.setTitleShown(index == 1);
    emit optionsChanged();
}

void Composer::setConfirmEach(bool confirm)
{
    if (m_options.confirmEach == confirm)
        return;
    m_options.confirmEach = confirm;
    emit optionsChanged();
}

void Composer::setSettings(const LayoutSettings& settings)
{
    m_settings = settings;
    emit settingsChanged();
}

void Composer::eraseAll()
{
    // Slots, captions, the title and the selection go from the sheet.
    m_sheet.eraseAll();
    m_lowestEdge = 0;
    m_options.titleItem = 0;
    emit optionsChanged();
}

void Composer::startRun(std::unique_ptr<Run> run)
{
    m_run = std::move(run);
    emit layingChanged(true);
    emit progressed(0, int(m_run->paths.size()));
    takeNext();
}

void Composer::takeNext()
{
    Run& run = *m_run;
    if (run.cancelled) {
        finishRun();
        return;
    }
    if (run.next >= run.paths.size()) {
        // Ended from the event loop as well: a cancel that comes with the last file still
        // leaves an opened sheet as it was.
        QTimer::singleShot(0, this, [this] {
            if (m_run)
                finishRun();
        });
        return;
    }
    // The next file is taken from the event loop, so that the user's events (a cancel, a
    // menu) come between the files even when the file is ready at once.
    QFuture<PreparedSlot> future = run.preparer->future(run.next);
    if (future.isFinished())
        QTimer::singleShot(0, this, &Composer::takePrepared);
    else
        m_watcher.setFuture(future);
}

void Composer::takePrepared()
{
    if (!m_run)
        return;
    Run& run = *m_run;
    // Every file is taken once, whichever way its readiness was reported.
    if (run.next >= run.paths.size())
        return;
    // A file prepared after the cancel is not laid.
    if (run.cancelled) {
        finishRun();
        return;
    }
    PreparedSlot prepared = run.preparer->take(run.next);
    ++run.next;
    emit progressed(run.next, int(run.paths.size()));
    layPrepared(std::move(prepared));
}

void Composer::layPrepared(PreparedSlot prepared)
{
    Run& run = *m_run;
    const QString& path = run.paths[run.next - 1];
    if (run.kept) {
        const KeptSlot& slot = *run.keptSlots[size_t(run.next - 1)];
        const QSize pixels = slotPixels(slot.place.width(), slot.place.height(), run.sizing.scale);
        if (prepared.bitmap) {
            run.bitmaps[slot.number] = *prepared.bitmap;
        } else {
            run.unreadable.append(withRefusal(QDir::toNativeSeparators(slot.path), slot.path,
                                              devicePixels(pixels, run.sizing.devicePixelRatio)));
            QImage& frame = run.frames[{pixels.width(), pixels.height()}];
            // A frame beyond the picture budget stays empty, as no picture could fill it.
            if (frame.isNull() && fitsPictureBudget(pixels))
                frame = emptyFrame(pixels);
            run.bitmaps[slot.number] = frame;
        }
        if (prepared.header)
            run.ownSizes[slot.number] = prepared.header->himetric;
        takeNext();
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (!prepared.header) {
        run.skipped << withRefusal(fileName, path, {});
        takeNext();
        return;
    }
    const double ratio =
        double(prepared.header->himetric.height()) / prepared.header->himetric.width();
    // "表示確認" as it stands when the file comes.
    if (m_confirmation && m_options.confirmEach) {
        const std::optional<bool> answer = m_confirmation(path, ratio);
        if (!m_run || m_run->cancelled) {
            if (m_run)
                finishRun();
            return;
        }
        if (!answer)
            run.skipped << fileName;
        if (!answer || !*answer) {
            takeNext();
            return;
        }
    }
    // The spacing rule may have been changed while the layout ran.
    const double width = slotWidth(m_options.spacing, run.width, run.height, ratio);
    const QSize pixels = slotPixels(width, run.height, run.sizing.scale);
    if (width != prepared.width)
        prepared.bitmap = loadSlotBitmap(path, pixels, run.sizing.devicePixelRatio);
    if (!prepared.bitmap)
        run.skipped << withRefusal(fileName, path,
                                   devicePixels(pixels, run.sizing.devicePixelRatio));
    else if (m_sheet.maxid() >= lastNumber)
        run.skipped << fileName;
    else
        laySlot(path, prepared, *prepared.bitmap, width);
    takeNext();
}

void Composer::finishRun()
{
    std::unique_ptr<Run> run = std::move(m_run);
    if (run->kept) {
        if (!run->cancelled)
            restoreKept(*run);
        emit layingChanged(false);
        emit openFinished(!run->cancelled, run->unreadable);
        return;
    }
    // The last row keeps the target height unless it overfills.
    if (m_options.justified && !m_sheet.order().empty())
        justifyRowEndingAt(m_sheet.order().back(), true);
    // The pictures a layout laid are one step, cancelled or not.
    recordStep(layoutStepName, run->before, {});
    emit layingChanged(false);
    emit layingFinished(run->skipped, run->cancelled);
}

void Composer::cancel()
{
    if (m_run)
        m_run->cancelled = true;
}

bool Composer::lay(const QStringList& paths)
{
    if (isLaying() || paths.isEmpty() || !sizeBoxAtFault(m_options).isEmpty())
        return false;
    auto run = std::make_unique<Run>();
    run->paths = paths;
    run->width = static_cast<float>(m_options.width);
    run->height = static_cast<float>(m_options.height);
    run->heightNumber = m_options.height;
    run->sizing = {m_options.spacing, run->width, run->height, m_screen.scale, m_devicePixelRatio};
    run->before = state();
    if (!m_options.orderTaken) {
        run->preparer = std::make_unique<SlotPreparer>(paths, run->sizing, m_workers);
        startRun(std::move(run));
        return true;
    }
    // In the order taken: every file's EXIF data is read on a worker first, and the files
    // are prepared in that order when it is known. The layout runs (and can be cancelled)
    // meanwhile.
    m_run = std::move(run);
    emit layingChanged(true);
    emit progressed(0, int(m_run->paths.size()));
    m_orderWatcher.setFuture(onWorker<QStringList>([paths] { return inTakenOrder(paths); }));
    return true;
}

void Composer::startPreparing()
{
    Run& run = *m_run;
    if (run.cancelled) {
        finishRun();
        return;
    }
    run.preparer = std::make_unique<SlotPreparer>(run.paths, run.sizing, m_workers);
    takeNext();
}

void Composer::laySlot(const QString& path, const PreparedSlot& prepared, const QImage& bitmap,
                       double width)
{
    const QSize ownSize = prepared.header->himetric;
    Run& run = *m_run;
    const int m = m_sheet.maxid() + 1;
    QRectF pattern = m_sheet.slotTemplatePlace();
    pattern.moveTop(m_settings.values[0]);
    m_sheet.setSlotTemplatePlace(pattern);

    // The picture before is slot m - 1 wherever it was moved (the last in the sheet's order
    // when the order was changed), or the template when that slot is not on the sheet.
    const SheetSlot* before = previousSlot(m);
    const double xgap = m_settings.values[1];
    const bool justified = m_options.justified;
    // Justified rows end as far from the sheet's right edge as they begin from its left.
    NextSlotInput input{twipsRect(before ? before->place : pattern),
                        twipsRect(pattern),
                        width,
                        justified ? justifiedRightEdge(twipsRect(pattern), xgap, m_wrapWidth)
                                  : m_wrapWidth,
                        m_lowestEdge,
                        xgap,
                        double(m_settings.values[2])};
    SlotPlace place = nextSlotPlace(input);
    if (justified && !before) {
        // The first row begins at the top margin, whatever the first picture's width.
        place.left = rowStart(input.pattern, xgap);
        place.top = pattern.top();
        place.newRow = false;
    } else if (justified && place.newRow) {
        // The row is full: it is scaled to the margin before the next one starts under it.
        justifyRowEndingAt(before->number, false);
        input.previous = twipsRect(previousSlot(m)->place);
        place = nextSlotPlace(input);
    }
    m_lowestEdge = place.maxtop;
    // The bitmap takes the slot's shape, which equal spacing stretches; the viewer takes
    // the picture's proportions from the file's own size.
    m_sheet.addSlot(m, path, bitmap, {place.left, place.top, width, run.height}, ownSize);
    m_sheet.setSize(
        {m_sheet.size().width(), sheetHeightFor(place.top, run.heightNumber, m_screen.height)});
    if (m_options.captionKind != 0) {
        addCaption(m, captionText(m_options.captionKind,
                                  captionSource(path, m, prepared.exif, prepared.header->pixels),
                                  m_options.captionFormat));
    }
    emit slotLaid(m, path);
}

void Composer::addCaption(int number, const QString& text)
{
    const SheetSlot* slot = m_sheet.slot(number);
    const QPointF offset(m_settings.values[3], m_settings.values[4]);
    if (!slot ||
        !m_sheet.addCaption(number, m_options.captionKind, text, slot->place.topLeft() + offset))
        return;
    // The title comes up after a captioned picture while "無し" is marked; the marks stay.
    if (m_options.titleItem == 0)
        m_sheet.setTitleShown(true);
}

bool Composer::recaption(bool replaceEdited)
{
    if (isLaying() || m_recaptioning || m_options.captionKind == 0)
        return false;
    m_recaptionSlots.clear();
    for (const SheetSlot& slot : m_sheet.laidSlots())
        if (!slot.erased)
            m_recaptionSlots.emplace_back(slot.number, slot.path);
    m_recaptionReplacesEdited = replaceEdited;
    m_recaptioning = true;
    const int kind = m_options.captionKind;
    m_recaptionKind = kind;
    const QString format = m_options.captionFormat;
    // Only the files' metadata is read, and their header when the template shows the size.
    m_recaptionWatcher.setFuture(onWorker<QStringList>([laid = m_recaptionSlots, kind, format] {
        const bool sized = kind == captionFormatted && (format.contains(QLatin1String("{width}")) ||
                                                        format.contains(QLatin1String("{height}")));
        QStringList texts;
        for (const auto& [number, path] : laid) {
            const PhotoExif exif =
                captionNeedsExif(kind, format) ? readPhotoExif(path) : PhotoExif();
            const std::optional<PictureHeader> header =
                sized ? readPictureHeader(path) : std::nullopt;
            texts << captionText(
                kind, captionSource(path, number, exif, header ? header->pixels : QSize()), format);
        }
        return texts;
    }));
    return true;
}

void Composer::finishRecaption()
{
    m_recaptioning = false;
    const QStringList texts = m_recaptionWatcher.result();
    // The kind the texts were made of, whatever was chosen meanwhile.
    const int kind = m_recaptionKind;
    step(recaptionStepName, [&] {
        const QPointF offset(m_settings.values[3], m_settings.values[4]);
        for (size_t i = 0; i < m_recaptionSlots.size() && i < size_t(texts.size()); ++i) {
            const auto& [number, path] = m_recaptionSlots[i];
            // A picture erased or replaced meanwhile is passed over.
            const SheetSlot* slot = m_sheet.slot(number);
            if (!slot || slot->path != path)
                continue;
            if (!slot->caption)
                m_sheet.addCaption(number, kind, texts[qsizetype(i)],
                                   slot->place.topLeft() + offset);
            else if (!slot->caption->edited || m_recaptionReplacesEdited)
                m_sheet.remakeCaption(number, kind, texts[qsizetype(i)]);
        }
    });
    emit recaptioned();
}

SheetLayout Composer::keptLayout() const
{
    SheetLayout layout;
    layout.widthBox = QString::number(m_options.width);
    layout.heightBox = QString::number(m_options.height);
    layout.sizeItem = m_options.sizeItem;
    layout.widthRule = m_options.widthRule;
    layout.justified = m_options.justified;
    layout.spacing = m_options.spacing == 0 ? 0 : 1;
    layout.pictureFrame = m_options.pictureFramed ? 1 : 0;
    layout.captionKind = m_options.captionKind;
    layout.captionItem = m_options.captionItem;
    layout.captionFormat = m_options.captionFormat;
    layout.titleItem = m_options.titleItem;
    layout.sw = m_wrapWidth;
    layout.maxtop = m_lowestEdge;
    layout.settings = m_settings.values;
    return layout;
}

bool Composer::open(const KeptSheet& kept)
{
    if (isLaying())
        return false;
    auto run = std::make_unique<Run>();
    run->kept = kept;
    std::vector<KeptSlotShape> shapes;
    for (const KeptSlot& slot : run->kept->pictures) {
        if (slot.erased)
            continue;
        run->keptSlots.push_back(&slot);
        run->paths.append(slot.path);
        shapes.push_back({slot.place.size(), slot.turns});
    }
    run->sizing = {m_options.spacing, 0, 0, m_screen.scale, m_devicePixelRatio};
    run->preparer =
        std::make_unique<SlotPreparer>(run->paths, std::move(shapes), run->sizing, m_workers);
    startRun(std::move(run));
    return true;
}

void Composer::restoreKept(Run& run)
{
    KeptSheet& kept = *run.kept;
    // A sheet file of an earlier version keeps no picture's own size: it is read from the
    // picture file now.
    for (KeptSlot& slot : kept.pictures) {
        const auto found = run.ownSizes.find(slot.number);
        if (slot.ownSize.isEmpty() && found != run.ownSizes.end())
            slot.ownSize = found->second;
    }
    const SheetLayout& layout = kept.layout;
    bool number = false;
    const double width = layout.widthBox.toDouble(&number);
    m_options.width = number ? width : 0;
    const double height = layout.heightBox.toDouble(&number);
    m_options.height = number ? height : 0;
    m_options.sizeItem = layout.sizeItem;
    m_options.widthRule = layout.widthRule;
    m_options.justified = layout.justified;
    m_options.spacing = layout.spacing;
    m_options.pictureFramed = layout.pictureFrame != 0;
    m_options.captionKind = layout.captionKind;
    m_options.captionItem = layout.captionItem;
    // A sheet file of an earlier version keeps no template: the one in force stays.
    if (!layout.captionFormat.isEmpty())
        m_options.captionFormat = layout.captionFormat;
    m_options.titleItem = layout.titleItem;
    m_wrapWidth = layout.sw;
    m_lowestEdge = layout.maxtop;
    // The picture frame reaches the templates of every window showing pictures; the
    // kept templates then take their own looks.
    m_sheet.setSlotTemplateFramed(m_options.pictureFramed);
    m_sheet.setTemplateFramed(m_options.pictureFramed);
    // Emptying the sheet empties the selection.
    restoreSheet(m_sheet, kept, [&run](const KeptSlot& slot) { return run.bitmaps[slot.number]; });
    m_settings.values = layout.settings;
    startHistory();
    emit optionsChanged();
    emit settingsChanged();
    // As the sheet file holds it; the caller names the file (markKept) or marks it changed.
    markKept({});
}

ComposerState Composer::state() const
{
    return {m_sheet.state(), m_options, m_wrapWidth, m_lowestEdge};
}

void Composer::restore(const ComposerState& state)
{
    m_sheet.restore(state.sheet);
    m_options = withSheetMarks(m_options, state.options);
    m_wrapWidth = state.wrapWidth;
    m_lowestEdge = state.lowestEdge;
    emit optionsChanged();
}

void Composer::recordStep(const QString& name, const ComposerState& before, const QString& mergeKey)
{
    ComposerState after = state();
    if (sameState(before, after))
        return;
    m_history.push(std::make_unique<SnapshotStep>(
        name, before, std::move(after), [this](const ComposerState& s) { restore(s); }, mergeKey));
}

void Composer::recordLayoutSoFar()
{
    if (!m_run || m_run->kept)
        return;
    recordStep(layoutStepName, m_run->before, {});
    m_run->before = state();
}

void Composer::step(const QString& name, const std::function<void()>& change,
                    const QString& mergeKey)
{
    if (m_inStep) {
        change();
        return;
    }
    recordLayoutSoFar();
    m_inStep = true;
    const ComposerState before = state();
    change();
    m_inStep = false;
    recordStep(name, before, mergeKey);
    if (m_run && !m_run->kept)
        m_run->before = state();
}

void Composer::undo()
{
    if (!isLaying())
        m_history.stack().undo();
}

void Composer::redo()
{
    if (!isLaying())
        m_history.stack().redo();
}

} // namespace kumi
