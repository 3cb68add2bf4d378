// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kumi::test {

// A small file system mounted for one test in a temporary folder of its own, and unmounted
// when it goes out of scope. Mounting needs the right to mount (root); where it cannot be
// had, the volume is not mounted and `skipReason` says why, for QSKIP.
class MountedVolume
{
public:
    ~MountedVolume();
    MountedVolume(const MountedVolume&) = delete;
    MountedVolume& operator=(const MountedVolume&) = delete;

    // A memory file system that holds at most `bytes`: writes past that fail with
    // "no space left", as on a full card.
    static std::unique_ptr<MountedVolume> smallTmpfs(qint64 bytes);
    // A FAT volume, where names are compared without regard to case and kept in the case
    // they were written: a disk image made with mkfs.fat, mounted through FUSE (fusefat) or,
    // where the kernel has it, as vfat on a loop device.
    static std::unique_ptr<MountedVolume> caseInsensitiveFat();

    bool mounted() const { return m_mounted; }
    const QString& skipReason() const { return m_skipReason; }
    // The volume's top folder.
    QString path() const { return m_mountPoint; }
    QString filePath(const QString& name) const;

private:
    MountedVolume();

    QTemporaryDir m_dir;
    QString m_mountPoint;
    bool m_mounted = false;
    QString m_skipReason;
};

// Fills the volume holding `folder` with one file, "filler", until no byte more fits, then
// gives `leaveFree` bytes back (whole pages of the memory file system give back whole).
void fillVolume(const QString& folder, qint64 leaveFree = 0);

} // namespace kumi::test
