// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/wmf/gdiobjects.h"

#include <optional>
#include <vector>

namespace kumi::wmf {

// The metafile's handle table: a new object takes the lowest free slot; a
// table as large as the header says, never grown by the records.
class ObjectTable
{
public:
    explicit ObjectTable(int size) : m_slots(static_cast<size_t>(size)) {}

    // False when every slot is taken: the object is dropped.
    bool add(GdiObject object);
    // Null for an index outside the table or a free slot.
    const GdiObject* at(int index) const;
    // The removed object, or nullopt when there was none at `index`.
    std::optional<GdiObject> remove(int index);

private:
    std::vector<std::optional<GdiObject>> m_slots;
    size_t m_used = 0;
    size_t m_firstFree = 0; // no free slot lies below it
};

} // namespace kumi::wmf
