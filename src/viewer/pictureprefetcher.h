// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace kumi {

// Decodes one picture file ahead, on a thread of its own, for the user-interface thread that
// is about to show it. At most one picture is held, and it is handed out once: to a take of
// the same file, unchanged since it was asked for, at the same size.
class PicturePrefetcher
{
public:
    PicturePrefetcher();
    // Waits for a decode that still runs; its picture is thrown away.
    ~PicturePrefetcher();
    PicturePrefetcher(const PicturePrefetcher&) = delete;
    PicturePrefetcher& operator=(const PicturePrefetcher&) = delete;

    // Starts decoding `path` at `target` pixels (empty: at its own size), in place of
    // whatever was asked for before.
    void request(const QString& path, QSize target);
    // The picture decoded ahead for `path` at `target`, waiting for it if the decode still
    // runs. nullopt when another file or size was asked for, the file changed since, or it
    // could not be decoded ahead; the caller then decodes it itself. Whatever was held is
    // dropped in every case.
    std::optional<QImage> take(const QString& path, QSize target);
    // Forgets what was asked for; a decode that runs finishes into nothing.
    void drop();

    // Waits until the picture asked for is decoded (or found undecodable), as the interval
    // of a show would; measurements use it.
    void waitUntilDecoded() { m_future.waitForFinished(); }
    // Whether a picture is asked for or held.
    bool holds() const { return m_asked; }
    // How many pictures were handed out by take.
    int taken() const { return m_taken; }

private:
    // What the file was when the picture was asked for.
    struct Stamp
    {
        QDateTime modified;
        qint64 bytes = -1;

        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static std::optional<Stamp> stampOf(const QString& path);

    QThreadPool m_pool;
    QString m_path;
    QSize m_target;
    Stamp m_stamp;
    QFuture<QImage> m_future;
    bool m_asked = false;
    int m_taken = 0;
};

} // namespace kumi
