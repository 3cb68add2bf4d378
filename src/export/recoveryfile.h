// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace kumi {

class Composer;

// The folder of the recovery files: $XDG_STATE_HOME/kumishashin, by default
// ~/.local/state/kumishashin.
QString recoveryFolder();

// Keeps the sheet of a running program as a sheet file in a recovery file of its own, so
// that a crash or a killed program loses at most the last two seconds of work. Each
// change is written at most every two seconds, on a thread of its own from a copy of the
// sheet's text; a sheet with nothing to lose (empty, or as kept) has no recovery file. Two
// programs at once never share a recovery file: each holds a lock file with its process id
// beside its own. Knows no widget.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    // The writes' least spacing, in milliseconds.
    static constexpr int interval = 2000;

    RecoveryKeeper(Composer& composer, const QString& folder);
    // Ends as finish() does.
    ~RecoveryKeeper() override;

    // Takes a recovery file in the folder that no running program holds: one left there
    // by a run that did not end normally first, else the first free of recovery.kumi,
    // recovery-2.kumi, ... False when none could be taken: the program runs without.
    bool claim();
    // The recovery file taken; empty before claim() or when none could be taken.
    const QString& path() const { return m_path; }
    // The file taken holds a sheet left by a run that did not end normally.
    bool hasLeftover() const { return m_leftover; }
    // Removes the recovery file (the user declined what it held).
    void discard();
    // Starts following the composer's changes.
    void start();
    // A normal end: waits for the write under way, removes the recovery file and lets the
    // lock go.
    void finish();

signals:
    // The recovery file was written or removed as the sheet stood when it was asked.
    void written();

private:
    void changed();
    void writeNow();

    Composer& m_composer;
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_leftover = false;
    bool m_started = false;
    bool m_dirty = false;
    bool m_writing = false;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    QThreadPool m_pool;
};

} // namespace kumi
