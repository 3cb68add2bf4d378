// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/droppedfiles.h"

#include "browse/folderpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kumi {

namespace {

// Tries each filter of patternFilters(picturePattern) as a case-insensitive wildcard; the first
// match makes the name a picture, and no match (or no filters) means it is not.
bool isPictureName(const QString& name)
{
    for (const QString& filter : patternFilters(picturePattern)) {
        const QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(filter),
                                          QRegularExpression::CaseInsensitiveOption);
        if (wildcard.match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

DroppedFiles droppedFiles(const QList<QUrl>& urls)
{
    DroppedFiles dropped;
    for (const QUrl& url : urls) {
        // An address with no local file has no path to show, so it is named by its display string.
        if (!url.isLocalFile()) {
            dropped.skipped << url.toDisplayString();
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // Skipped files and folders are named with native separators, as the user sees the path.
        const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
        if (info.isDir()) {
            // A folder that cannot be read is skipped whole, as one entry.
            const std::optional<QString> folder = readableFolder(info.absoluteFilePath());
            if (!folder) {
                dropped.skipped << shown;
                continue;
            }
            // folderPictures gives bare names, joined onto the folder readableFolder returned
            // rather than onto the dropped path.
            for (const QString& name : folderPictures(*folder))
                dropped.pictures << QDir(*folder).filePath(name);
        } else if (info.isFile() && isPictureName(info.fileName())) {
            dropped.pictures << info.absoluteFilePath();
        } else {
            dropped.skipped << shown;
        }
    }
    // Pictures keep the urls' order, with each folder's pictures put in where the folder came.
    return dropped;
}

} // namespace kumi
