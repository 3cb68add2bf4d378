// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace kumi {

// A mounted volume as the drive list shows it: its root folder and its name.
struct Volume
{
    QString root; // native path of the mount point
    QString name; // the volume's label, possibly empty

    friend bool operator==(const Volume&, const Volume&) = default;
};

// The mounted volumes that are ready to be read, the root of the file system first, the
// others by their root path.
QList<Volume> readyVolumes();

// The index of the volume holding `path` (the one with the longest root that contains
// it), or -1 when none does.
int volumeIndexFor(const QList<Volume>& volumes, const QString& path);

} // namespace kumi
