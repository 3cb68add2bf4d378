// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/outputtarget.h"

#include "sheet/sheetmodel.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace kumi {

namespace {

// The file a path reaches, every link followed; nullopt when it reaches nothing.
std::optional<QByteArray> finalTarget(const QByteArray& path)
{
    // realpath with a null buffer allocates the result, and the unique_ptr frees it with
    // std::free. It gives null when the path does not resolve.
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QByteArray(resolved.get());
}

// Equal device and inode mean one file, whatever its spelling or its hard link.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

OutputTarget outputTarget(const QString& path, const QStringList& inputs)
{
    // lstat examines the name itself, so a symbolic link is seen as a link and is not followed.
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat own
    {
    };
    // Any lstat failure, not only a missing name, counts as a new name.
    if (::lstat(name.constData(), &own) != 0)
        return {QFile::decodeName(name), std::nullopt}; // nothing there yet: made new
    QByteArray written = name;
    // For a link, both the resolved path and its stat replace the name's own. For example, if
    // a.pdf links to /x/b.pdf, then /x/b.pdf is the file tested and returned.
    if (S_ISLNK(own.st_mode)) {
        const std::optional<QByteArray> target = finalTarget(name);
        if (!target)
            return {QString(), OutputRefusal::DanglingLink};
        written = *target;
        if (::stat(written.constData(), &own) != 0)
            return {QString(), OutputRefusal::DanglingLink};
    }
    if (!S_ISREG(own.st_mode))
        return {QString(), OutputRefusal::NotRegularFile};
    // An input whose stat fails cannot match and is skipped.
    for (const QString& input : inputs) {
        struct stat in
        {
        };
        if (::stat(QFile::encodeName(input).constData(), &in) == 0 && sameFile(in, own))
            return {QString(), OutputRefusal::OneOfTheInputs};
    }
    return {QFile::decodeName(written), std::nullopt};
}

QStringList sheetPicturePaths(const SheetModel& sheet)
{
    QStringList paths;
    // Slots without a file path add nothing.
    for (const SheetSlot& slot : sheet.laidSlots())
        if (!slot.path.isEmpty())
            paths.append(slot.path);
    return paths;
}

QString outputRefusalText(OutputRefusal refusal)
{
    switch (refusal) {
    case OutputRefusal::NotRegularFile:
        return QStringLiteral("通常のファイルではありません");
    case OutputRefusal::DanglingLink:
        return QStringLiteral("リンク先のないリンクです");
    // OneOfTheInputs falls through to the last return, which also answers any value outside the
    // listed ones.
    case OutputRefusal::OneOfTheInputs:
        break;
    }
    return QStringLiteral("並べる画像か読み込む組写真ファイルそのものです");
}

} // namespace kumi
