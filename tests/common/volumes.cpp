// SPDX-License-Identifier: GPL-3.0-or-later
#include "volumes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace kumi::test {

namespace {

// Runs a tool to its end, without letting it hold our output open (FUSE daemons stay).
bool runTool(const QString& program, const QStringList& arguments, QString& failure)
{
    // QStandardPaths::findExecutable searches the executable path, so an empty result means the
    // tool cannot be run at all; the caller gets a reason naming the tool and no process is
    // started.
    const QString tool = QStandardPaths::findExecutable(program);
    if (tool.isEmpty()) {
        failure = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, arguments);
    // A tool counts as run only when it ends within 60 seconds, ends by itself rather than
    // crashing, and exits with code 0; any other outcome is reported as a failure of that tool.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        failure = program + QStringLiteral(" failed");
        return false;
    }
    return true;
}

} // namespace

// m_dir is declared before m_mountPoint, so the temporary folder already exists when the mount
// point's path inside it is built.
MountedVolume::MountedVolume() : m_mountPoint(m_dir.filePath(QStringLiteral("volume")))
{
    // The mount point is an empty folder named "volume" inside the temporary folder; the FAT image
    // is made beside it, not inside it.
    QDir(m_dir.path()).mkdir(QStringLiteral("volume"));
}

MountedVolume::~MountedVolume()
{
    // MNT_DETACH unmounts lazily, so it succeeds even while a test still holds a file open there,
    // and the temporary folder can then be removed when m_dir is destroyed after this body.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

QString MountedVolume::filePath(const QString& name) const
{
    return QDir(m_mountPoint).filePath(name);
}

std::unique_ptr<MountedVolume> MountedVolume::smallTmpfs(qint64 bytes)
{
    std::unique_ptr<MountedVolume> volume(new MountedVolume);
    // For example, 65536 bytes gives "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    // This needs the right to mount; on failure m_mounted stays false and the reason carries the
    // errno text, for the test to skip.
    if (::mount("tmpfs", QFile::encodeName(volume->m_mountPoint).constData(), "tmpfs", 0,
                options.constData()) == 0) {
        volume->m_mounted = true;
    } else {
        volume->m_skipReason = QStringLiteral("cannot mount a small tmpfs here (%1)")
                                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return volume;
}

std::unique_ptr<MountedVolume> MountedVolume::caseInsensitiveFat()
{
    std::unique_ptr<MountedVolume> volume(new MountedVolume);
    const QString image = volume->m_dir.filePath(QStringLiteral("fat.img"));
    QString failure;
    // When the image cannot be made, neither way of mounting is tried and the volume is returned
    // unmounted.
    if (!runTool(QStringLiteral("mkfs.fat"), {QStringLiteral("-C"), image, QStringLiteral("8192")},
                 failure)) {
        volume->m_skipReason = QStringLiteral("no FAT image: ") + failure;
        return volume;
    }
    QString fuseFailure;
    // FUSE is tried first and only when /dev/fuse exists; otherwise fuseFailure stays empty.
    if (QFile::exists(QStringLiteral("/dev/fuse")) &&
        runTool(QStringLiteral("fusefat"),
                {QStringLiteral("-o"), QStringLiteral("rw+"), image, volume->m_mountPoint},
                fuseFailure)) {
        volume->m_mounted = true;
        return volume;
    }
    QString loopFailure;
    // Otherwise a vfat loop mount is tried, which also needs the right to mount.
    if (runTool(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                 QStringLiteral("loop"), image, volume->m_mountPoint},
                loopFailure)) {
        volume->m_mounted = true;
        return volume;
    }
    // An empty fuseFailure can only mean /dev/fuse was missing, since runTool fills in a reason on
    // each failing return.
    volume->m_skipReason =
        QStringLiteral("cannot mount a FAT volume here: %1; %2")
            .arg(fuseFailure.isEmpty() ? QStringLiteral("no /dev/fuse") : fuseFailure, loopFailure);
    return volume;
}

void fillVolume(const QString& folder, qint64 leaveFree)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    // When the file cannot be opened nothing is written and the volume is left as it was.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    // Unbuffered writes reach the file system at once, so the write that no longer fits returns
    // short at that point instead of later, at a flush.
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last few bytes of a partly filled block.
    while (filler.write("f", 1) == 1) {
    }
    // Shrinking the file returns space, for example a 1,000,000-byte filler with leaveFree 4096
    // becomes 995,904 bytes; std::max keeps the size from going below zero.
    if (leaveFree > 0)
        filler.resize(std::max<qint64>(0, filler.size() - leaveFree));
}

} // namespace kumi::test
