// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace kumi {

// What a drop of files from a file manager lays.
struct DroppedFiles
{
    QStringList pictures; // full paths, in the order they are laid
    QStringList skipped;  // what was dropped but is no picture file, as the user knows it
};

// Sorts the dropped `urls` (text/uri-list): a picture file (by the file list's pattern) is
// laid where it comes, a folder lays the picture files inside it in the file list's order
// (by name), and anything else (another file, a folder that cannot be read, a link to no
// file, an address that is not a local file) is skipped.
DroppedFiles droppedFiles(const QList<QUrl>& urls);

} // namespace kumi
