// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet model's document as a value, and putting one back (undo and redo).
#include "sheet/sheetmodel.h"

#include <algorithm>

namespace kumi {

namespace {

// The same picture in the same slot: a slot's file and frame never change while it lies on
// the sheet, so a difference means another slot under the same number. Its bitmap is made
// anew when the slot takes another size.
bool samePicture(const SheetSlot& a, const SheetSlot& b)
{
    return a.number == b.number && a.path == b.path && a.ownSize == b.ownSize &&
           a.framed == b.framed && a.erased == b.erased;
}

bool sameSlot(const SheetSlot& a, const SheetSlot& b)
{
    return samePicture(a, b) && a.bitmap.cacheKey() == b.bitmap.cacheKey() && a.place == b.place &&
           a.caption == b.caption && a.turns == b.turns;
}

const SheetSlot* liveIn(const std::vector<SheetSlot>& laid, int n)
{
    if (n < 1 || n > int(laid.size()) || laid[size_t(n - 1)].erased)
        return nullptr;
    return &laid[size_t(n - 1)];
}

unsigned captionChanges(const SheetCaption& a, const SheetCaption& b)
{
    unsigned changes = 0;
    if (a.text != b.text)
        changes |= ChangeText;
    if (a.place != b.place)
        changes |= ChangePlace;
    if (a.look != b.look)
        changes |= ChangeLook;
    if (a.shown != b.shown)
        changes |= ChangeShown;
    if (a.kind != b.kind || a.edited != b.edited)
        changes |= ChangeText;
    return changes;
}

} // namespace

bool sameState(const SheetState& a, const SheetState& b)
{
    return a.size == b.size && a.background == b.background &&
           a.slotTemplateFramed == b.slotTemplateFramed &&
           a.slotTemplatePlace == b.slotTemplatePlace && a.captionTemplate == b.captionTemplate &&
           a.title == b.title && a.stacking == b.stacking && a.selection == b.selection &&
           a.order == b.order && a.captionsFitted == b.captionsFitted &&
           std::equal(a.laid.begin(), a.laid.end(), b.laid.begin(), b.laid.end(), sameSlot);
}

SheetState SheetModel::state() const
{
    return {
        m_size,  m_background, m_slots,     m_slotFramed, m_slotTemplatePlace, m_captionTemplate,
        m_title, m_stacking,   m_selection, m_order,      m_captionsFitted};
}

void SheetModel::restore(const SheetState& state)
{
    // The whole document is put in place first, then each difference is announced, so that
    // a view reading the model on any signal finds it complete.
    const SheetState was = this->state();
    m_size = state.size;
    m_background = state.background;
    m_slots = state.laid;
    m_slotFramed = state.slotTemplateFramed;
    m_slotTemplatePlace = state.slotTemplatePlace;
    m_captionTemplate = state.captionTemplate;
    m_title = state.title;
    m_stacking = state.stacking;
    m_selection = state.selection;
    m_order = state.order;
    m_captionsFitted = state.captionsFitted;

    if (was.size != m_size || was.background != m_background)
        emit sheetChanged();
    if (was.slotTemplateFramed != m_slotFramed)
        emit slotChanged(0, ChangeLook);
    if (was.slotTemplatePlace != m_slotTemplatePlace)
        emit slotChanged(0, ChangePlace);
    if (was.captionTemplate != m_captionTemplate)
        emit captionChanged(0, ChangeLook);
    bool added = false;
    const int highest = int(std::max(was.laid.size(), m_slots.size()));
    for (int n = 1; n <= highest; ++n) {
        const SheetSlot* before = liveIn(was.laid, n);
        const SheetSlot* after = liveIn(m_slots, n);
        if (before && after && samePicture(*before, *after)) {
            unsigned changes = before->place != after->place ? unsigned(ChangePlace) : 0u;
            if (before->bitmap.cacheKey() != after->bitmap.cacheKey())
                changes |= ChangePicture;
            if (changes)
                emit slotChanged(n, changes);
            if (before->caption && !after->caption)
                emit captionChanged(n, ChangeErased);
            else if (!before->caption && after->caption)
                emit captionChanged(n, ChangeAdded);
            else if (before->caption && after->caption)
                if (const unsigned changes =
                        captionChanges(*before->caption, *after->caption) |
                        (was.captionsFitted != m_captionsFitted ? ChangeText : 0u))
                    emit captionChanged(n, changes);
            added = added || (!before->caption && after->caption);
            continue;
        }
        if (before) {
            emit slotChanged(n, ChangeErased);
            if (before->caption)
                emit captionChanged(n, ChangeErased);
        }
        if (after) {
            added = true;
            emit slotChanged(n, ChangeAdded);
            if (after->caption)
                emit captionChanged(n, ChangeAdded);
        }
    }
    if (const unsigned changes = captionChanges(was.title, m_title))
        emit titleChanged(changes);
    // What was added lies on top in a view: every item is raised in order, bottom first.
    if (added || was.stacking != m_stacking)
        for (const SheetItem& item : m_stacking)
            emit raised(item);
    if (was.order != m_order)
        emit orderChanged();
    if (was.selection != m_selection)
        emit selectionChanged(m_selection);
}

} // namespace kumi
