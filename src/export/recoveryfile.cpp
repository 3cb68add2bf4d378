// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/recoveryfile.h"

#include "export/sheetfile.h"
#include "layout/composer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>

#include <algorithm>

namespace kumi {

namespace {

// Recovery files one folder holds: as many programs at once.
constexpr int slotCount = 16;

QString slotName(int slot)
{
    return slot == 1 ? QStringLiteral("recovery.kumi")
                     : QStringLiteral("recovery-%1.kumi").arg(slot);
}

// Writes `text` as the file `path` through a temporary file, or removes the file when
// `text` is empty. True when it is done.
bool writeOrRemove(const QString& path, const QByteArray& text)
{
    if (text.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() &&
           file.commit();
}

} // namespace

QString recoveryFolder()
{
    // A relative XDG_STATE_HOME is to be ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("kumishashin"));
}

RecoveryKeeper::RecoveryKeeper(Composer& composer, const QString& folder)
    : m_composer(composer), m_folder(folder)
{
    m_pool.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    m_sinceWrite.start();
}

RecoveryKeeper::~RecoveryKeeper()
{
    finish();
}

bool RecoveryKeeper::claim()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    // The user's own: no other user reads what the sheet holds.
    QFile::setPermissions(m_folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir dir(m_folder);
    std::unique_ptr<QLockFile> free;
    int freeSlot = 0;
    for (int slot = 1; slot <= slotCount; ++slot) {
        const QString path = dir.filePath(slotName(slot));
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // A lock whose program is gone is taken over at once; one whose program runs is
        // never taken, however old (an age would let a second program take a live lock).
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        if (QFileInfo(path).isFile()) {
            m_lock = std::move(lock);
            m_path = path;
            m_leftover = true;
            return true;
        }
        if (!free) {
            free = std::move(lock);
            freeSlot = slot;
        }
    }
    if (!free)
        return false;
    m_lock = std::move(free);
    m_path = dir.filePath(slotName(freeSlot));
    return true;
}

void RecoveryKeeper::discard()
{
    m_pool.waitForDone();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_leftover = false;
}

void RecoveryKeeper::start()
{
    if (m_started || !m_lock)
        return;
    m_started = true;
    connect(&m_composer, &Composer::sheetEdited, this, &RecoveryKeeper::changed);
    connect(&m_composer, &Composer::keptStateChanged, this, &RecoveryKeeper::changed);
    // What the sheet holds now is kept too (a sheet recovered is already changed).
    changed();
}

void RecoveryKeeper::changed()
{
    m_dirty = true;
    if (m_timer.isActive() || m_writing)
        return;
    m_timer.start(std::max<qint64>(0, interval - m_sinceWrite.elapsed()));
}

void RecoveryKeeper::writeNow()
{
    if (m_writing || !m_lock)
        return;
    m_dirty = false;
    // The text is made here, from the sheet as it stands; the disk is touched on the
    // keeper's own thread.
    const QByteArray text =
        m_composer.hasUnkeptChanges()
            ? sheetFileText(m_composer.sheet(), m_composer.keptLayout(), m_folder)
            : QByteArray();
    m_writing = true;
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> done = promise->future();
    promise->start();
    m_pool.start([promise, path = m_path, text] {
        promise->addResult(writeOrRemove(path, text));
        promise->finish();
    });
    done.then(this, [this](bool) {
        m_writing = false;
        m_sinceWrite.restart();
        emit written();
        if (m_dirty)
            changed();
    });
}

void RecoveryKeeper::finish()
{
    m_timer.stop();
    if (m_started)
        disconnect(&m_composer, nullptr, this, nullptr);
    m_started = false;
    m_pool.waitForDone();
    if (m_lock) {
        QFile::remove(m_path);
        m_lock->unlock();
        m_lock.reset();
    }
    m_path.clear();
}

} // namespace kumi
