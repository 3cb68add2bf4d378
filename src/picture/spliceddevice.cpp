// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/spliceddevice.h"

#include <algorithm>
#include <cstring>

namespace kumi {

SplicedDevice::SplicedDevice(QByteArray head, QIODevice& device, qint64 start, qint64 length)
    : m_head(std::move(head)), m_device(device), m_start(start), m_length(length)
{
}

// Bytes at positions below head.size() come from the head, and the rest come from the other device
// at m_start plus the offset. With a 20-byte head, pos 15 and maxSize 10, 5 head bytes are copied,
// then 5 are read from m_start.
qint64 SplicedDevice::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 at = pos();
    if (at < m_head.size()) {
        done = std::min(maxSize, m_head.size() - at);
        std::memcpy(data, m_head.constData() + at, size_t(done));
        at += done;
    }
    const qint64 inStretch = at - m_head.size();
    const qint64 wanted = std::min(maxSize - done, m_length - inStretch);
    if (wanted <= 0)
        return done;
    // The other device is sought on every read because its position is not kept between calls.
    // When the seek or read fails, the head bytes already copied are still returned.
    if (!m_device.seek(m_start + inStretch))
        return done > 0 ? done : -1;
    const qint64 got = m_device.read(data + done, wanted);
    return got < 0 ? (done > 0 ? done : -1) : done + got;
}

} // namespace kumi
