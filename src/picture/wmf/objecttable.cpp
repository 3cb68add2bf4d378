// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/wmf/objecttable.h"

#include <algorithm>

namespace kumi::wmf {

bool ObjectTable::add(GdiObject object)
{
    // Once every slot is used, the new object is dropped.
    if (m_used == m_slots.size())
        return false;
    // The scan starts at m_firstFree, because no free slot lies below it. Since m_used is below
    // the size, a free slot exists at or above it, so the scan stops inside the table.
    while (m_slots[m_firstFree])
        ++m_firstFree;
    m_slots[m_firstFree] = std::move(object);
    ++m_used;
    ++m_firstFree;
    return true;
}

const GdiObject* ObjectTable::at(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_slots.size() || !m_slots[index])
        return nullptr;
    return &*m_slots[index];
}

std::optional<GdiObject> ObjectTable::remove(int index)
{
    if (!at(index))
        return std::nullopt;
    std::optional<GdiObject> removed = std::move(m_slots[index]);
    m_slots[index].reset();
    --m_used;
    // Freeing a slot below m_firstFree moves m_firstFree down to it, so the next add reuses the
    // lowest freed slot.
    m_firstFree = std::min(m_firstFree, static_cast<size_t>(index));
    return removed;
}

} // namespace kumi::wmf
