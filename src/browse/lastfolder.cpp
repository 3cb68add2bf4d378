// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/lastfolder.h"

#include "app/installtree.h"
#include "browse/folderpath.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kumi {

namespace {

// Keys in the INI file; QSettings treats the part before the slash as a group.
const QString lastFolderKey = QStringLiteral("folders/last");
const QString captionFormatKey = QStringLiteral("captions/format");

// The user's own settings file, found again at every use so that it follows
// XDG_CONFIG_HOME.
QString userSettingsFile()
{
    return QDir(userConfigFolder()).filePath(QStringLiteral("kumishashin.conf"));
}

} // namespace

QString rememberedFolder()
{
    // A new QSettings on each call reads the file again, so values written by other calls are
    // seen.
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    const QString folder = settings.value(lastFolderKey).toString();
    // A remembered folder that was deleted or became unreadable yields the empty text.
    return readableFolder(folder).value_or(QString());
}

void rememberFolder(const QString& folder)
{
    // Empty or unreadable folders, such as a cancelled dialog's empty result, are not stored, and
    // the old value stays.
    const auto readable = readableFolder(folder);
    if (!readable)
        return;
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    // Stored with forward slashes; readableFolder turns it native again when it is read back.
    settings.setValue(lastFolderKey, QDir::fromNativeSeparators(*readable));
}

QString openingFolderForUser()
{
    if (const QString last = rememberedFolder(); !last.isEmpty())
        return last;
    // writableLocation can name a folder that does not exist; readableFolder screens that out.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (const auto readable = readableFolder(pictures))
        return *readable;
    return QDir::homePath();
}

std::optional<QString> rememberedCaptionFormat()
{
    const QSettings settings(userSettingsFile(), QSettings::IniFormat);
    const QVariant format = settings.value(captionFormatKey);
    // An invalid QVariant means the key is absent; an empty stored template still comes back as a
    // value.
    if (!format.isValid())
        return std::nullopt;
    return format.toString();
}

void rememberCaptionFormat(const QString& format)
{
    QSettings settings(userSettingsFile(), QSettings::IniFormat);
    settings.setValue(captionFormatKey, format);
}

} // namespace kumi
