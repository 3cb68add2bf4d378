// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folderlist.h"

#include "browse/folderpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kumi {

namespace {

// Each entry stores its full native path and its indent depth under these item data roles.
constexpr int pathRole = Qt::UserRole;
constexpr int depthRole = Qt::UserRole + 1;

// Shifts each entry to the right by its depth in the folder tree.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(indent(option, index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The hint is widened by the same indent so that deeply nested names are not clipped.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(option, index), 0);
    }

private:
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        // Two thirds of a line height per level: with 15-pixel lines, depth 3 gives 3*15*2/3 = 30
        // pixels.
        return index.data(depthRole).toInt() * option.fontMetrics.height() * 2 / 3;
    }
};

} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("Dir1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new IndentDelegate(this));
    // Activating an entry for a folder that cannot be read leaves the list as it is, because
    // setFolder refuses it.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* entry) { setFolder(entryPath(entry)); });
}

QString FolderList::entryPath(const QListWidgetItem* entry)
{
    return entry ? entry->data(pathRole).toString() : QString();
}

bool FolderList::setFolder(const QString& path)
{
    const std::optional<QString> folder = readableFolder(path);
    if (!folder)
        return false;
    // Compared before m_folder is overwritten; refilling the same folder emits nothing, so
    // listeners do not reload on a mere refresh.
    const bool moved = *folder != m_folder;
    m_folder = *folder;
    fill();
    if (moved)
        emit changed(m_folder);
    return true;
}

void FolderList::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain runs root first: "/usr/share" gives "/", "/usr" and "/usr/share" at depths 0, 1
    // and 2, and the subfolders then sit at depth 3.
    const QStringList chain = folderChain(m_folder);
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& path : chain) {
        const QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
        // A root has no file name, so its full path is shown instead.
        auto* entry = new QListWidgetItem(open, name.isEmpty() ? path : name, this);
        entry->setData(pathRole, path);
        entry->setData(depthRole, depth++);
        current = entry;
    }
    for (const QString& name : subfolderNames(m_folder)) {
        auto* entry = new QListWidgetItem(closed, name, this);
        entry->setData(pathRole, joinFolderAndName(m_folder, name));
        entry->setData(depthRole, depth);
    }
    // The last chain entry, the current folder itself, becomes the current item and is scrolled
    // into view.
    setCurrentItem(current);
    scrollToItem(current);
}

} // namespace kumi
