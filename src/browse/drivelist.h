#pragma once

#include "browse/volumes.h"

#include <QComboBox>
#include <QList>
#include <QString>

namespace kumi {

// A drive list: the mounted volumes, the file system's root first. Its name is "Drive1".
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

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

    QList<Volume> m_volumes;
};

} // namespace kumi
