// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/slotpreparer.h"

#include "layout/nextslot.h"

#include <QPromise>

#include <algorithm>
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

std::optional<QImage> loadSlotBitmap(const QByteArray& bytes, QSize pixels, double ratio)
{
    return compactSlotBitmap(loadPictureForScreen(bytes, pixels, ratio, PixelLayout::compact));
}

std::optional<QImage> loadSlotBitmap(const QString& path, QSize pixels, double ratio)
{
    return compactSlotBitmap(loadPictureForScreen(path, pixels, ratio, PixelLayout::compact));
}

QSize slotPixels(double width, double height, const TwipsScale& scale)
{
    return {std::max(1, scale.toPixelsX(width)), std::max(1, scale.toPixelsY(height))};
}

PreparedSlot prepareSlot(const QString& path, const SlotSizing& sizing)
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
            slot.width = slotWidth(sizing.kankaku, sizing.width, sizing.height, ratio);
            const QSize pixels = slotPixels(slot.width, sizing.height, sizing.scale);
            return fitsPictureBudget(pixels) ? pixels : QSize();
        },
        sizing.devicePixelRatio, PixelLayout::compact);
    if (!fitted.header || fitted.header->himetric.isEmpty())
        return slot;
    slot.header = fitted.header;
    slot.bitmap = compactSlotBitmap(std::move(fitted.image));
    return slot;
}

SlotPreparer::SlotPreparer(QStringList paths, SlotSizing sizing, int workers)
    : m_paths(std::move(paths)), m_sizing(sizing), m_workers(std::max(0, workers))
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
        const QString path = m_paths[int(m_futures.size()) - 1];
        if (m_workers == 0) {
            promise->start();
            promise->addResult(prepareSlot(path, m_sizing));
            promise->finish();
            continue;
        }
        m_pool.start([promise, path, sizing = m_sizing] {
            promise->start();
            promise->addResult(prepareSlot(path, sizing));
            promise->finish();
        });
    }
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
