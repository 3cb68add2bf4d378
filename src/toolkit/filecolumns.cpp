// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/filecolumns.h"

#include <QFileSystemModel>
#include <QLocale>

namespace kumi {

namespace {

// The columns of QFileSystemModel.
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;

} // namespace

// The time is converted to local time, and the Japanese locale is fixed so the output does not
// follow the system's locale. "H" has no leading zero, which gives 9:05 and not 09:05.
QString japaneseDateTime(const QDateTime& time)
{
    return QLocale(QLocale::Japanese, QLocale::Japan)
        .toString(time.toLocalTime(), QStringLiteral("yyyy/MM/dd H:mm"));
}

// Only the display text of the type and date columns is replaced. Other roles and columns, or a
// source that is not a QFileSystemModel, pass through unchanged. For example, "photo.jpg" gives
// "JPG ファイル", a file with no suffix gives "ファイル", and a folder gives "フォルダー".
QVariant JapaneseFileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const int column = index.column();
    if (!files || role != Qt::DisplayRole || (column != typeColumn && column != dateColumn))
        return QIdentityProxyModel::data(index, role);
    // The file system model's queries need its own indexes, not the proxy's.
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    if (column == dateColumn)
        return japaneseDateTime(files->lastModified(source));
    if (files->isDir(source))
        return QStringLiteral("フォルダー");
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix + QStringLiteral(" ファイル");
}

} // namespace kumi
