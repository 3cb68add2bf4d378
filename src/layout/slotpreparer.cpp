// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/slotpreparer.h"

#include "layout/nextslot.h"
#include "picture/quarterturn.h"

#include <QPromise>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

namespace kumi {

namespace {

// Files decoded ahead of the one being laid, for each worker.
constexpr int filesAheadPerWorker = 3;

// `bitmap` as a slot keeps it.
std::optional<QImage> compactSlotBitmap(std::optional<QImage> bitmap)
{
    if (!bitmap || bitmap->isNull() || bitmap->hasAlphaChannel() ||
        bitmap->format() == QImage::Format_Grayscale8 || bitmap->format() == slotBitmapFormat)
        return bitmap;
    return bitmap->convertToFormat(slotBitmapFormat);
}

} // namespace

int layoutWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

std::optional<QImage> loadSlotBitmap(const QByteArray& bytes, QSize pixels, double ratio)
{
    return compactSlotBitmap(loadPictureForScreen(bytes, pixels, ratio, PixelLayout::compact));
}

std::optional<QImage> loadSlotBitmap(const QString& path, QSize pixels, double ratio, int turns)
{
    return compactSlotBitmap(decodeTurned(
        [&](QSize upright) {
            return loadPictureForScreen(path, upright, ratio, PixelLayout::compact);
        },
        pixels, turns));
}

QSize slotPixels(double width, double height, const TwipsScale& scale)
{
    return {std::max(1, scale.toPixelsX(width)), std::max(1, scale.toPixelsY(height))};
}

namespace {

// Reads the file and its header, takes the slot's width in twips from `widthFor` the
// picture's height / width, and decodes it at that width and `height` twips when it fits
// the picture budget, turned by `turns` quarter turns clockwise.
PreparedSlot prepareAt(const QString& path, const SlotSizing& sizing,
                       const std::function<double(double ratio)>& widthFor, double height,
                       int turns = 0)
{
    PreparedSlot slot;
    // The file is opened and read once: its header gives the slot's width, then it is
    // decoded at that slot's size.
    FittedPicture fitted = loadFittedPicture(
        path,
        [&](const PictureHeader& header) {
            if (header.himetric.isEmpty())
                return QSize();
            const double ratio = double(header.himetric.height()) / header.himetric.width();
            slot.width = widthFor(ratio);
            const QSize pixels = slotPixels(slot.width, height, sizing.scale);
            return fitsPictureBudget(pixels) ? turnedSize(pixels, turns) : QSize();
        },
        sizing.devicePixelRatio, PixelLayout::compact);
    if (!fitted.header || fitted.header->himetric.isEmpty())
        return slot;
    slot.header = fitted.header;
    if (fitted.image)
        fitted.image = turnedClockwise(*fitted.image, turns);
    slot.bitmap = compactSlotBitmap(std::move(fitted.image));
    return slot;
}

} // namespace

PreparedSlot prepareSlot(const QString& path, const SlotSizing& sizing)
{
    PreparedSlot slot = prepareAt(
        path, sizing,
        [&sizing](double ratio) {
            return slotWidth(sizing.kankaku, sizing.width, sizing.height, ratio);
        },
        sizing.height);
    // The caption may tell when and how the photo was taken: its metadata alone is read,
    // here on the worker beside the decode.
    if (slot.header)
        slot.exif = readPhotoExif(path);
    return slot;
}

PreparedSlot prepareKeptSlot(const QString& path, const KeptSlotShape& shape,
                             const SlotSizing& sizing)
{
    return prepareAt(
        path, sizing, [&shape](double) { return shape.size.width(); }, shape.size.height(),
        shape.turns);
}

SlotPreparer::SlotPreparer(QStringList paths, SlotSizing sizing, int workers)
    : SlotPreparer(std::move(paths), {}, sizing, workers)
{
}

SlotPreparer::SlotPreparer(QStringList paths, std::vector<KeptSlotShape> slotShapes,
                           SlotSizing sizing, int workers)
    : m_paths(std::move(paths)), m_slotShapes(std::move(slotShapes)), m_sizing(sizing),
      m_workers(std::max(0, workers))
{
    m_pool.setMaxThreadCount(std::max(1, m_workers));
    m_futures.reserve(m_paths.size());
    if (m_workers > 0)
        startUpTo(m_workers * filesAheadPerWorker - 1);
}

SlotPreparer::~SlotPreparer()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void SlotPreparer::startUpTo(int index)
{
    const int last = std::min<int>(index, m_paths.size() - 1);
    while (int(m_futures.size()) <= last) {
        auto promise = std::make_shared<QPromise<PreparedSlot>>();
        m_futures.push_back(promise->future());
        const int index = int(m_futures.size()) - 1;
        if (m_workers == 0) {
            promise->start();
            promise->addResult(prepare(index));
            promise->finish();
            continue;
        }
        m_pool.start([this, promise, index] {
            promise->start();
            promise->addResult(prepare(index));
            promise->finish();
        });
    }
}

PreparedSlot SlotPreparer::prepare(int index) const
{
    // Only constant members are read here, from any thread; the destructor waits for the
    // workers before they go.
    const QString& path = m_paths[index];
    return m_slotShapes.empty() ? prepareSlot(path, m_sizing)
                                : prepareKeptSlot(path, m_slotShapes[size_t(index)], m_sizing);
}

QFuture<PreparedSlot> SlotPreparer::future(int index)
{
    startUpTo(m_workers > 0 ? index + m_workers * filesAheadPerWorker - 1 : index);
    return m_futures.at(index);
}

PreparedSlot SlotPreparer::take(int index)
{
    QFuture<PreparedSlot> pending = future(index);
    pending.waitForFinished();
    PreparedSlot slot = pending.takeResult();
    m_futures[index] = {};
    if (slot.bitmap && m_workers > 0)
        // A bitmap left where its worker decoded it would pin that worker's freed working
        // memory around it for as long as the slot lives: the taker gets a copy of its own.
        slot.bitmap = slot.bitmap->copy();
    return slot;
}

} // namespace kumi
