// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/pictureprefetcher.h"

#include "picture/picture.h"

#include <QFileInfo>
#include <QPromise>

#include <memory>
#include <utility>

namespace kumi {

PicturePrefetcher::PicturePrefetcher()
{
    // One picture ahead at a time; the other core stays with the user-interface thread.
    m_pool.setMaxThreadCount(1);
}

PicturePrefetcher::~PicturePrefetcher()
{
    // Cancelling first means a decode still queued skips its work; waitForDone then blocks until
    // any decode that already began has finished.
    drop();
    m_pool.waitForDone();
}

std::optional<PicturePrefetcher::Stamp> PicturePrefetcher::stampOf(const QString& path)
{
    const QFileInfo info(path);
    // Anything that is not a regular file, such as a missing path or a folder, gets no stamp, so
    // request asks for nothing.
    if (!info.isFile())
        return std::nullopt;
    return Stamp{info.lastModified(), info.size()};
}

void PicturePrefetcher::request(const QString& path, QSize target)
{
    // The earlier request is dropped first, so even a path that gives no stamp leaves nothing
    // held.
    drop();
    const auto stamp = stampOf(path);
    if (!stamp)
        return;
    m_path = path;
    m_target = target;
    m_stamp = *stamp;
    // The task and m_future share this promise, so take and drop can reach the decode while it
    // runs.
    auto promise = std::make_shared<QPromise<QImage>>();
    m_future = promise->future();
    m_asked = true;
    // The future is started before the task is queued, so a take that comes in at once waits for
    // it rather than finding it idle.
    promise->start();
    m_pool.start([promise, path, target] {
        // A picture dropped before its turn is not decoded at all.
        if (!promise->isCanceled()) {
            if (auto picture = loadPicture(path, target))
                promise->addResult(std::move(*picture));
        }
        // Finishing is reached on every path, so waitForFinished returns; with no result added,
        // take sees a count of zero.
        promise->finish();
    });
}

std::optional<QImage> PicturePrefetcher::take(const QString& path, QSize target)
{
    if (!m_asked)
        return std::nullopt;
    // A file that has been rewritten or resized since the request gets a different stamp, and the
    // decoded picture is thrown away.
    if (path != m_path || target != m_target || stampOf(path) != m_stamp) {
        drop();
        return std::nullopt;
    }
    // Clearing m_future means a later drop or waitUntilDecoded does not act on a picture that has
    // been handed out.
    QFuture<QImage> future = std::exchange(m_future, {});
    m_asked = false;
    future.waitForFinished();
    if (future.resultCount() < 1)
        return std::nullopt;
    ++m_taken;
    return future.result();
}

void PicturePrefetcher::drop()
{
    m_future.cancel();
    m_future = {};
    m_asked = false;
}

} // namespace kumi
