// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace kumi::wmf {

// Little-endian reader over one record's bytes. It cannot see past them: a read
// that does not fit returns zero (or an empty view) and marks the reader failed,
// so a record is decoded first and `ok()` checked once before it is used.
class RecordReader
{
public:
    explicit RecordReader(QByteArrayView bytes) : m_bytes(bytes) {}

    quint8 u8();
    quint16 u16();
    qint16 i16() { return static_cast<qint16>(u16()); }
    quint32 u32();
    qint32 i32() { return static_cast<qint32>(u32()); }
    QByteArrayView bytes(qsizetype count);
    void skip(qsizetype count) { bytes(count); }

    // True when `count` more bytes are there; a negative count never is.
    bool has(qsizetype count) const { return count >= 0 && count <= remaining(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    qsizetype position() const { return m_pos; }
    QByteArrayView rest() const { return m_bytes.sliced(m_pos); }
    bool ok() const { return m_ok; }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace kumi::wmf
