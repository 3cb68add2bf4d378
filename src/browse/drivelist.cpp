// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/drivelist.h"

#include <QAbstractItemView>
#include <QFile>
#include <QSignalBlocker>
#include <QSocketNotifier>

namespace kumi {

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("Drive1"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setVolumes(m_source());
    // The index check skips the -1 the combo box reports when it holds no entry.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_volumes.size())
            emit changed(m_volumes[index].root);
    });
    watchMountTable();
}

void DriveList::watchMountTable()
{
    // The kernel marks the mount table as exceptional when a volume is mounted or
    // unmounted; where there is no such table the list is read when it is opened.
    auto* table = new QFile(QStringLiteral("/proc/self/mounts"), this);
    // Without a readable mount table no notifier is made and m_mounts stays null; the list is then
    // read again only through showPopup or setVolumeSource.
    if (!table->open(QIODevice::ReadOnly)) {
        delete table;
        return;
    }
    // The notifier watches the file's descriptor; the QFile stays open as a child of the list, so
    // the descriptor lives as long as the notifier does.
    m_mounts = new QSocketNotifier(table->handle(), QSocketNotifier::Exception, this);
    connect(m_mounts, &QSocketNotifier::activated, this, &DriveList::refresh);
}

void DriveList::setVolumeSource(VolumeSource source)
{
    // An empty source falls back to readyVolumes, so m_source always holds something callable.
    m_source = source ? std::move(source) : VolumeSource(readyVolumes);
    refresh();
}

void DriveList::refresh()
{
    const QList<Volume> volumes = m_source();
    // Rebuilding only on a real difference keeps repeated notifications from disturbing the list
    // and its choice.
    if (volumes != m_volumes)
        setVolumes(volumes);
}

void DriveList::showPopup()
{
    // Reading the volumes just before the popup opens keeps the list current even where mount
    // changes are not signalled.
    refresh();
    QComboBox::showPopup();
}

QString DriveList::entryText(const Volume& volume)
{
    if (volume.name.isEmpty())
        return volume.root;
    return QStringLiteral("%1 [%2]").arg(volume.root, volume.name);
}

void DriveList::setVolumes(const QList<Volume>& volumes)
{
    // The chosen root is read here, before clear() drops it.
    const QString chosen = drive();
    {
        // Blocked signals keep clear and setCurrentIndex from emitting changed during the rebuild,
        // even when the chosen drive has gone and the first entry takes its place.
        const QSignalBlocker quiet(this);
        m_volumes = volumes;
        clear();
        for (const Volume& volume : m_volumes)
            addItem(entryText(volume));
        int index = 0;
        for (int i = 0; i < m_volumes.size(); ++i)
            if (m_volumes[i].root == chosen)
                index = i;
        setCurrentIndex(m_volumes.isEmpty() ? -1 : index);
    }
    // The list drops below the narrow box as wide as its longest entry.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
}

QString DriveList::drive() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_volumes.size() ? m_volumes[index].root : QString();
}

bool DriveList::setDrive(const QString& path)
{
    const int index = volumeIndexFor(m_volumes, path);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

} // namespace kumi
