// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QString>

namespace kumi {

// A folder list: the folders from the volume root down to the current folder, then the
// current folder's subfolders, each indented one step below its parent. Opening an entry
// (double click, Enter) makes it the current folder. Its name is "Dir1".
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The native path of the current folder; empty until one was set.
    QString folder() const { return m_folder; }
    // Makes `path` current; false (the list unchanged) when it is no folder that can be
    // read. Reading the same folder again refreshes its subfolders without a change.
    bool setFolder(const QString& path);

    // The full path an entry stands for.
    static QString entryPath(const QListWidgetItem* entry);

signals:
    // The current folder changed, by the user or the program.
    void changed(const QString& folder);

private:
    void fill();

    QString m_folder;
};

} // namespace kumi
