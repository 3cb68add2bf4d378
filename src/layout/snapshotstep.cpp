// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/snapshotstep.h"

namespace kumi {

// Copies exactly seven fields from `marks`; every other field of `options` comes through
// unchanged, so the caller's picture size and spacing stay.
LayoutOptions withSheetMarks(LayoutOptions options, const LayoutOptions& marks)
{
    options.widthRule = marks.widthRule;
    options.justified = marks.justified;
    options.pictureFramed = marks.pictureFramed;
    options.captionKind = marks.captionKind;
    options.captionItem = marks.captionItem;
    options.captionFormat = marks.captionFormat;
    options.titleItem = marks.titleItem;
    return options;
}

bool sameState(const ComposerState& a, const ComposerState& b)
{
    // The options compare equal when putting `b`'s sheet marks into `a`'s options changes nothing,
    // so states that differ only in picture size or spacing count as the same.
    return sameState(a.sheet, b.sheet) && withSheetMarks(a.options, b.options) == a.options &&
           a.wrapWidth == b.wrapWidth && a.lowestEdge == b.lowestEdge;
}

SnapshotStep::SnapshotStep(const QString& name, ComposerState before, ComposerState after,
                           Restore restore, QString mergeKey)
    : SheetStep(name), m_before(std::move(before)), m_after(std::move(after)),
      m_restore(std::move(restore)), m_mergeKey(std::move(mergeKey))
{
}

void SnapshotStep::undo()
{
    // Cleared first so that the next redo applies the after state instead of returning early.
    m_inForce = false;
    m_restore(m_before);
}

void SnapshotStep::redo()
{
    // Pushed after the change was made: the first redo finds it in force.
    if (m_inForce)
        return;
    m_inForce = true;
    m_restore(m_after);
}

bool SnapshotStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const SnapshotStep*>(other);
    // id() gives -1 for an empty key, so only steps with equal non-empty keys reach here; the
    // merged step keeps its own before state and takes the newer after state.
    if (!next || next->m_mergeKey != m_mergeKey)
        return false;
    m_after = next->m_after;
    return true;
}

std::unique_ptr<SheetStep> SnapshotStep::copy() const
{
    auto step = std::make_unique<SnapshotStep>(text(), m_before, m_after, m_restore);
    // Carries the flag over, so a copy of a step already in force skips its first redo as the
    // original would.
    step->m_inForce = m_inForce;
    return step;
}

void SnapshotStep::collectBitmaps(std::vector<QImage>& bitmaps) const
{
    for (const ComposerState* state : {&m_before, &m_after})
        for (const SheetSlot& slot : state->sheet.laid)
            bitmaps.push_back(slot.bitmap);
}

qint64 SnapshotStep::recordBytes() const
{
    // Paths, texts and fonts are shared with the sheet and the other states; the lists are
    // each state's own.
    qint64 bytes = 2 * qint64(sizeof(ComposerState));
    // Capacity rather than size, since reserved but unused list room is held as well.
    for (const ComposerState* state : {&m_before, &m_after})
        bytes += qint64(state->sheet.laid.capacity() * sizeof(SheetSlot) +
                        state->sheet.stacking.capacity() * sizeof(SheetItem));
    return bytes;
}

} // namespace kumi
