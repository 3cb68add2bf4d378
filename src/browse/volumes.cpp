// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace kumi {

namespace {

bool isInside(const QString& path, const QString& root)
{
    if (path == root)
        return true;
    const QString prefix = root.endsWith(QDir::separator()) ? root : root + QDir::separator();
    return path.startsWith(prefix);
}

} // namespace

QList<Volume> readyVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // Mounts of single files and unready media are no drives to browse.
        if (!storage.isValid() || !storage.isReady() || !QFileInfo(storage.rootPath()).isDir())
            continue;
        const Volume volume{QDir::toNativeSeparators(storage.rootPath()), storage.name()};
        const bool known = std::any_of(volumes.begin(), volumes.end(), [&volume](const Volume& v) {
            return v.root == volume.root;
        });
        if (!known)
            volumes.append(volume);
    }
    // The root file system is always there, also where it is mounted from no device that
    // counts as a disk (a container's overlay).
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    if (!std::any_of(volumes.begin(), volumes.end(),
                     [&root](const Volume& v) { return v.root == root; }))
        volumes.append(Volume{root, QStorageInfo::root().name()});
    std::sort(volumes.begin(), volumes.end(), [&root](const Volume& a, const Volume& b) {
        if ((a.root == root) != (b.root == root))
            return a.root == root;
        return a.root < b.root;
    });
    return volumes;
}

int volumeIndexFor(const QList<Volume>& volumes, const QString& path)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    int best = -1;
    for (int i = 0; i < volumes.size(); ++i) {
        if (!isInside(native, volumes[i].root))
            continue;
        if (best < 0 || volumes[i].root.size() > volumes[best].root.size())
            best = i;
    }
    return best;
}

} // namespace kumi
