// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/recordreader.h"

namespace kumi::wmf {

quint8 RecordReader::u8()
{
    const QByteArrayView b = bytes(1);
    return b.isEmpty() ? 0 : static_cast<quint8>(b[0]);
}

quint16 RecordReader::u16()
{
    const QByteArrayView b = bytes(2);
    if (b.isEmpty())
        return 0;
    // Low byte first: the bytes 0x34, 0x12 give 0x1234, and a read past the end gives 0.
    return static_cast<quint16>(static_cast<quint8>(b[0]) | static_cast<quint8>(b[1]) << 8);
}

quint32 RecordReader::u32()
{
    // Two 16-bit reads, low word first; if the first fails, the second also returns 0, so the
    // result is 0.
    const quint32 low = u16();
    const quint32 high = u16();
    return low | high << 16;
}

QByteArrayView RecordReader::bytes(qsizetype count)
{
    // Once a read fails, every later read fails too, and the position jumps to the end, so
    // remaining() becomes 0.
    if (!m_ok || !has(count)) {
        m_ok = false;
        m_pos = m_bytes.size();
        return {};
    }
    const QByteArrayView b = m_bytes.sliced(m_pos, count);
    m_pos += count;
    return b;
}

} // namespace kumi::wmf
