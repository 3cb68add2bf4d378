// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/volumes.h"

#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace kumi {

// A drive list: the mounted volumes, the file system's root first. Its name is "Drive1".
// It reads the volumes again when the mount table changes (a memory card put in) and each
// time it is opened.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    using VolumeSource = std::function<QList<Volume>()>;

    explicit DriveList(QWidget* parent = nullptr);

    // Where the volumes come from (the mounted ones by default); read again at once.
    void setVolumeSource(VolumeSource source);
    // Reads the volumes again from their source.
    void refresh();
    void showPopup() override;

    // Shows `volumes` in place of the mounted ones, keeping the chosen drive if it is among
    // them, else choosing the first.
    void setVolumes(const QList<Volume>& volumes);
    const QList<Volume>& volumes() const { return m_volumes; }

    // The root of the chosen volume; empty when there is none.
    QString drive() const;
    // Chooses the volume that holds `path`; false (nothing changed) when none does.
    bool setDrive(const QString& path);

signals:
    // Another volume was chosen, by the user or the program: its root.
    void changed(const QString& root);

private:
    static QString entryText(const Volume& volume);
    void watchMountTable();

    QList<Volume> m_volumes;
    VolumeSource m_source = readyVolumes;
    QSocketNotifier* m_mounts = nullptr;
};

} // namespace kumi
