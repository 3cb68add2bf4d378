// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/savenames.h"

#include "toolkit/value.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <unistd.h>

namespace kumi {

namespace {

// The suffix of the temporary file that QSaveFile writes beside the target: a dot and six
// letters.
constexpr qsizetype saveFileSuffixLength = 7;
// The longest name FAT, exFAT and NTFS keep, in UTF-16 units.
constexpr qsizetype longestPortableName = 255;

} // namespace

// "a.b.c" gives "a", a name with no dot stays whole, and ".hidden" gives an empty string.
QString nameBeforeFirstDot(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

QString nameWithoutExtension(const QString& typed, const QString& extension)
{
    // The <= keeps a typed ".png" as it is; "Album.PNG" gives "Album".
    if (typed.size() <= extension.size() || !typed.endsWith(extension, Qt::CaseInsensitive))
        return typed;
    return typed.chopped(extension.size());
}

bool isPlainSaveName(const QString& typed)
{
    // These two would name the chosen folder itself or its parent.
    if (typed == QLatin1String(".") || typed == QLatin1String(".."))
        return false;
    // '/' is refused on every platform, and the native separator as well.
    if (typed.contains(QLatin1Char('/')) || typed.contains(QDir::separator()))
        return false;
    for (const QChar c : typed) {
        // isNull catches a NUL; the category check catches the other control characters.
        if (c.isNull() || c.category() == QChar::Other_Control)
            return false;
    }
    // A name the file system's encoding cannot carry would be written as another name.
    return QFile::decodeName(QFile::encodeName(typed)) == typed;
}

bool fitsNameLimit(const QString& typed, const QStringList& extensions, qint64 maxBytes)
{
    for (const QString& extension : extensions) {
        const QString name = typed + extension;
        // Both limits are checked for every extension. A typed name of 244 units plus ".png" gives
        // 248, plus 7 is 255 and passes; 245 units fails.
        if (name.size() + saveFileSuffixLength > longestPortableName ||
            QFile::encodeName(name).size() + saveFileSuffixLength > maxBytes)
            return false;
    }
    return true;
}

qint64 nameLimitOf(const QString& folder)
{
    // pathconf returns -1 on an error or when there is no limit, and such a result falls back to
    // 255.
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : longestPortableName;
}

QStringList unlistedExistingNames(const QStringList& entries, const QString& folder,
                                  const QString& typed, const QStringList& extensions)
{
    QStringList names;
    for (const QString& extension : extensions) {
        const QString name = typed + extension;
        // Names that are already list entries are skipped here.
        if (entries.contains(name))
            continue;
        // A link counts as there even when what it points to is not.
        const QFileInfo info(savePath(folder, name));
        // The isSymLink test comes first because exists() follows the link, so a dangling link
        // would otherwise be missed.
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            names.append(name);
    }
    return names;
}

QStringList matchingEntries(const QStringList& entries, const QString& typed,
                            const QStringList& extensions)
{
    QStringList result;
    for (const QString& entry : entries) {
        for (const QString& extension : extensions) {
            // The comparison is exact and case-sensitive; the break appends an entry only once, in
            // entry order.
            if (entry == typed + extension) {
                result.append(entry);
                break;
            }
        }
    }
    return result;
}

QString keptSaveFolder(const QString& folder)
{
    // "D:\" and "D:/" give "D:". A bare "D:" or any other folder is returned unchanged, and
    // savePath then adds the separator.
    const bool driveRoot = folder.size() == 3 && folder[1] == QLatin1Char(':') &&
                           (folder[2] == QLatin1Char('\\') || folder[2] == QLatin1Char('/'));
    return driveRoot ? folder.left(2) : folder;
}

QString savePath(const QString& folder, const QString& fileName)
{
    const QChar separator = QDir::separator();
    // "/tmp/" and "/tmp" both give "/tmp/" followed by the name.
    if (folder.endsWith(separator) || folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + separator + fileName;
}

QString jpegPathFor(const QString& bmpPath)
{
    // The last three characters are dropped whatever they are: "a.bmp" gives "a.jpg", and a path
    // shorter than three characters gives just "jpg".
    return bmpPath.left(std::max<qsizetype>(0, bmpPath.size() - 3)) + QStringLiteral("jpg");
}

std::optional<std::int16_t> compressionPercent(const QString& text)
{
    const std::optional<double> number = parseNumber(text);
    // The floor test rejects "12.5" and NaN, which never equals its own floor; the 16-bit range is
    // left to toInt16.
    if (!number || std::floor(*number) != *number)
        return std::nullopt;
    return toInt16(*number);
}

std::optional<unsigned char> qualityByte(int percent)
{
    // Both ends are inclusive: 0 and 255 pass, 256 and -1 give nullopt.
    if (percent < 0 || percent > 255)
        return std::nullopt;
    return static_cast<unsigned char>(percent);
}

bool fitsJpeg(QSize pixels)
{
    // Each side is checked on its own and 65500 itself fits; a sheet 65501 pixels tall fails
    // whatever its width.
    return pixels.width() <= jpegMaxSide && pixels.height() <= jpegMaxSide;
}

} // namespace kumi
