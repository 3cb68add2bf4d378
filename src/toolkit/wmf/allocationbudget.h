#pragma once

#include <QtGlobal>

namespace kumi::wmf {

// Bytes of pixels one playback may hold at once. Everything sized by the file
// (the output picture, decoded bitmaps, pattern brushes) takes from it first.
class AllocationBudget
{
public:
    explicit AllocationBudget(qint64 cap) : m_left(cap) {}

    bool take(qint64 bytes)
    {
        if (bytes < 0 || bytes > m_left)
            return false;
        m_left -= bytes;
        return true;
    }
    void give(qint64 bytes) { m_left += bytes; }

private:
    qint64 m_left;
};

} // namespace kumi::wmf
