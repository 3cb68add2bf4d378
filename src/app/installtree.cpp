// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/installtree.h"

#include "app/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kumi {

namespace {

// Joins the folder with the settings file name, read as Latin-1 bytes.
QString settingsFileIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(settingsFileName));
}

// A shipped settings file is tiny; anything larger is not one.
constexpr qint64 maxShippedBytes = 64 * 1024;

} // namespace

QString shippedDataFolder(const QString& programFolder)
{
    // cleanPath folds the "..": a program in /usr/bin gives /usr/share/kumishashin.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/kumishashin"));
}

bool runsInstalled(const QString& programFolder)
{
    // A settings file beside the program decides against installed, even when the shipped default
    // also exists.
    return !QFileInfo::exists(settingsFileIn(programFolder)) &&
           QFileInfo(settingsFileIn(shippedDataFolder(programFolder))).isFile();
}

QString privateLibraryFolder(const QString& programFolder)
{
    const QString folder =
        QDir::cleanPath(programFolder + QStringLiteral("/../" KUMI_PRIVATE_LIBDIR));
    // Falls back to the program folder when the private folder is missing or is not a folder.
    return QFileInfo(folder).isDir() ? folder : programFolder;
}

QString userConfigFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative value falls back to the home folder's .config.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/kumishashin"));
}

bool seedUserSettings(const QString& programFolder, const QString& userFolder)
{
    const QString target = settingsFileIn(userFolder);
    // A settings file already there, perhaps edited by the user, is never overwritten and counts
    // as success.
    if (QFileInfo::exists(target))
        return true;
    QFile shipped(settingsFileIn(shippedDataFolder(programFolder)));
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (!shipped.open(QIODevice::ReadOnly) || shipped.size() > maxShippedBytes)
        return false;
    const QByteArray bytes = shipped.readAll();
    if (!QDir().mkpath(userFolder))
        return false;
    // Written whole or not at all, so a failed first start leaves no half file behind.
    QSaveFile copy(target);
    // A short write returns before commit, so no target file appears.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return false;
    return copy.commit();
}

} // namespace kumi
