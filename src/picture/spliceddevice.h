// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kumi {

// A file made of a few bytes of our own (`head`, may be empty) before a stretch of another
// device's bytes (`length` bytes from `start`), read where they lie: a frame of an animation
// as a still picture, a picture stored inside an icon as a file of its own. Open it for
// reading before use; the other device must outlive it.
class SplicedDevice : public QIODevice
{
public:
    SplicedDevice(QByteArray head, QIODevice& device, qint64 start, qint64 length);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_head.size() + m_length; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    QIODevice& m_device;
    qint64 m_start;
    qint64 m_length;
};

} // namespace kumi
