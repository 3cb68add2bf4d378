// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <memory>

namespace kumi::wmf {

// Bytes one playback may hold at once. Everything sized by the file (the output picture,
// decoded bitmaps, pattern brushes, regions, palettes) takes from it first.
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

// Bytes taken from a budget for as long as anything made from them lives: every copy of an
// object (selected into the device context, saved with it) shares one lease, and the bytes
// go back only when the last copy goes. The budget must outlive every lease.
class AllocationLease
{
public:
    // A lease of bytes already taken from `budget`.
    static std::shared_ptr<const AllocationLease> adopt(AllocationBudget& budget, qint64 bytes)
    {
        return std::shared_ptr<const AllocationLease>(new AllocationLease(budget, bytes));
    }
    // Takes `bytes` from `budget`; null when they do not fit.
    static std::shared_ptr<const AllocationLease> take(AllocationBudget& budget, qint64 bytes)
    {
        return budget.take(bytes) ? adopt(budget, bytes) : nullptr;
    }
    ~AllocationLease() { m_budget.give(m_bytes); }
    AllocationLease(const AllocationLease&) = delete;
    AllocationLease& operator=(const AllocationLease&) = delete;

private:
    AllocationLease(AllocationBudget& budget, qint64 bytes) : m_budget(budget), m_bytes(bytes) {}

    AllocationBudget& m_budget;
    qint64 m_bytes;
};

} // namespace kumi::wmf
