// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folderpath.h"

#include <QDir>
#include <QFileInfo>

namespace kumi {

QString fnameFromFolder(const QString& folder)
{
    QString path = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    // Trailing separators are chopped one at a time, stopping at the root: "/a/b//" becomes
    // "/a/b", while "/" stays as it is.
    while (path.size() > 1 && path.endsWith(separator) &&
           path != QDir::toNativeSeparators(QDir::rootPath()))
        path.chop(1);
    return path;
}

std::optional<QString> readableFolder(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(QDir::fromNativeSeparators(path));
    // On Unix a folder must also be executable to be entered and have its entries examined.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    // cleanPath removes "." and ".." parts and doubled separators before the trailing separator is
    // trimmed.
    return fnameFromFolder(QDir::cleanPath(info.absoluteFilePath()));
}

QString joinFolderAndName(const QString& fname, const QString& name)
{
    const QChar separator = QDir::separator();
    // A root such as "/" already ends in the separator, so none is added.
    if (fname.endsWith(separator))
        return fname + name;
    return fname + separator + name;
}

QString nameAfterFolder(const QString& folder, const QString& name)
{
    // Dropping the folder's length from the joined path: "/pics" and "a.jpg" give "/a.jpg", while
    // "/" and "a.jpg" give "a.jpg".
    return joinFolderAndName(folder, name).mid(folder.size());
}

QStringList patternFilters(const QString& pattern)
{
    QStringList filters;
    // Blank parts, as in "*.jpg; ;*.png", are dropped after trimming.
    for (const QString& part : pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString filter = part.trimmed();
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters;
}

QStringList patternFiles(const QString& folder, const QString& pattern)
{
    // QDir matches name filters without regard to case unless told otherwise.
    const QDir dir(folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files);
    // An empty pattern gives no filters, and QDir then lists every file.
    return dir.entryList(patternFilters(pattern));
}

QStringList subfolderNames(const QString& folder)
{
    const QDir dir(folder, QString(), QDir::Name | QDir::IgnoreCase,
                   QDir::Dirs | QDir::NoDotAndDotDot);
    return dir.entryList();
}

QStringList folderChain(const QString& folder)
{
    QStringList chain;
    QDir dir(QDir::cleanPath(QDir::fromNativeSeparators(folder)));
    chain.prepend(QDir::toNativeSeparators(dir.absolutePath()));
    // cdUp fails at the root, which ends the loop.
    while (dir.cdUp())
        chain.prepend(QDir::toNativeSeparators(dir.absolutePath()));
    return chain;
}

QStringList folderPictures(const QString& folder)
{
    return patternFiles(folder, picturePattern);
}

} // namespace kumi
