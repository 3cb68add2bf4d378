// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/filelist.h"

#include "browse/folderpath.h"

namespace kumi {

FileList::FileList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("File1"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

bool FileList::setFolder(const QString& path)
{
    // An unreadable path returns before m_folder is touched, so the old listing stays.
    const std::optional<QString> folder = readableFolder(path);
    if (!folder)
        return false;
    m_folder = *folder;
    // A newly set folder starts with nothing selected.
    fill(folderPictures(m_folder), {});
    return true;
}

QStringList FileList::selectedFileNames() const
{
    QStringList names;
    // Walking the rows rather than asking for the selected items gives the list's order.
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem* entry = item(row);
        if (entry->isSelected())
            names.append(entry->text());
    }
    return names;
}

void FileList::refresh()
{
    // Before any folder was set there is nothing to read again.
    if (m_folder.isEmpty())
        return;
    fill(folderPictures(m_folder), selectedFileNames());
}

void FileList::fill(const QStringList& names, const QStringList& keepSelected)
{
    clear();
    addItems(names);
    // Selection is matched by name, so files that are still there stay selected and vanished ones
    // simply drop out.
    for (int row = 0; row < count(); ++row)
        if (keepSelected.contains(item(row)->text()))
            item(row)->setSelected(true);
}

} // namespace kumi
