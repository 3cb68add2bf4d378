// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QString>

namespace kumi {

// A file's date and time as a Japanese user writes them: "2026/12/13 9:05".
QString japaneseDateTime(const QDateTime& time);

// The columns of Qt's file dialog in Japanese whatever the system's locale: the type column
// says "フォルダー" or "JPG ファイル" and the date column is written as japaneseDateTime,
// where Qt writes them in the system's language. Put over the dialog's own QFileSystemModel
// (QFileDialog::setProxyModel).
class JapaneseFileColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace kumi
