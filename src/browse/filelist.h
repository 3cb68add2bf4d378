// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace kumi {

// A file list: the picture files of one folder in the order folderPictures gives. Its name is
// "File1", as on the windows that carry one.
class FileList : public QListWidget
{
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    // The native path of the listed folder: no trailing separator except at a volume root;
    // empty until a folder was set.
    QString folder() const { return m_folder; }
    // Lists `path`; false (the list unchanged) when it is no folder that can be read.
    bool setFolder(const QString& path);

    // The file names of the selected entries, in the order of the list (not of the clicks).
    QStringList selectedFileNames() const;

    // Reads the folder again; entries that are still there stay selected.
    void refresh();

private:
    void fill(const QStringList& names, const QStringList& keepSelected);

    QString m_folder;
};

} // namespace kumi
