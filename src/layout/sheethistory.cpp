// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/sheethistory.h"

#include "sheet/sheetmodel.h"

#include <numeric>
#include <unordered_set>

namespace kumi {

namespace {

// The bytes of the bitmaps not seen before, which are then seen.
qint64 unseenBytes(const std::vector<QImage>& bitmaps, std::unordered_set<qint64>& seen)
{
    qint64 bytes = 0;
    for (const QImage& bitmap : bitmaps)
        if (!bitmap.isNull() && seen.insert(bitmap.cacheKey()).second)
            bytes += bitmap.sizeInBytes();
    return bytes;
}

const SheetStep* stepAt(const QUndoStack& stack, int index)
{
    return static_cast<const SheetStep*>(stack.command(index));
}

} // namespace

SheetHistory::SheetHistory(const SheetModel& sheet, QObject* parent)
    : QObject(parent), m_sheet(sheet)
{
    m_stack.setUndoLimit(stepLimit);
}

void SheetHistory::push(std::unique_ptr<SheetStep> step)
{
    m_stack.push(step.release());
    const int oldest = oldestKept();
    if (oldest == 0)
        return;
    // QUndoStack drops its oldest commands only by its step limit: the steps kept are
    // pushed again as copies. A push leaves nothing to redo, so every step kept is in force.
    std::vector<std::unique_ptr<SheetStep>> kept;
    for (int i = oldest; i < m_stack.count(); ++i)
        kept.push_back(stepAt(m_stack, i)->copy());
    m_stack.clear();
    for (std::unique_ptr<SheetStep>& copy : kept)
        m_stack.push(copy.release());
}

std::vector<qint64> SheetHistory::heldByStep() const
{
    std::unordered_set<qint64> seen;
    std::vector<QImage> bitmaps;
    for (const SheetSlot& slot : m_sheet.laidSlots())
        bitmaps.push_back(slot.bitmap);
    unseenBytes(bitmaps, seen);
    std::vector<qint64> held(size_t(m_stack.count()));
    for (int i = m_stack.count() - 1; i >= 0; --i) {
        bitmaps.clear();
        stepAt(m_stack, i)->collectBitmaps(bitmaps);
        held[size_t(i)] = unseenBytes(bitmaps, seen);
    }
    return held;
}

int SheetHistory::oldestKept() const
{
    const std::vector<qint64> held = heldByStep();
    qint64 bitmaps = 0;
    qint64 records = 0;
    // The newest step stays, whatever it holds.
    for (int i = int(held.size()) - 1; i >= 0; --i) {
        bitmaps += held[size_t(i)];
        records += stepAt(m_stack, i)->recordBytes();
        if ((bitmaps > m_bitmapLimit || records > m_recordLimit) && i < int(held.size()) - 1)
            return i + 1;
    }
    return 0;
}

qint64 SheetHistory::recordBytes() const
{
    qint64 bytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += stepAt(m_stack, i)->recordBytes();
    return bytes;
}

qint64 SheetHistory::heldBytes() const
{
    const std::vector<qint64> held = heldByStep();
    return std::accumulate(held.begin(), held.end(), qint64(0));
}

} // namespace kumi
