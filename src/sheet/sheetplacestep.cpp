// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetplacestep.h"

#include "layout/sheethistory.h"
#include "sheet/form2.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QPointer>

namespace kumi {

namespace {

// One move of the sheet as an undo step: undo puts back `m_before` and redo puts `m_after`, both
// through Form2::placeSheet on the window it was made for.
class SheetPlaceStep final : public SheetStep
{
public:
    SheetPlaceStep(const QString& name, Form2* form2, QPointF before, QPointF after,
                   QString mergeKey)
        : SheetStep(name), m_form2(form2), m_before(before), m_after(after),
          m_mergeKey(std::move(mergeKey))
    {
    }

    // A sheet window unloaded since goes with its place: the step then does nothing.
    void undo() override
    {
        if (m_form2)
            m_form2->placeSheet(m_before);
    }
    void redo() override
    {
        if (m_form2)
            m_form2->placeSheet(m_after);
    }
    // An id of -1 keeps QUndoStack from ever merging the step; every non-empty key shares id 2, so
    // mergeWith tells runs apart by comparing keys and windows.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 2; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = dynamic_cast<const SheetPlaceStep*>(other);
        if (!next || next->m_mergeKey != m_mergeKey || next->m_form2 != m_form2)
            return false;
        // The earlier step keeps its own `m_before` and takes the later `m_after`; moves 0→100
        // then 100→200 with one key become a single step 0→200.
        m_after = next->m_after;
        return true;
    }
    std::unique_ptr<SheetStep> copy() const override
    {
        // The copy has an empty merge key, so nothing pushed after it merges into it.
        return std::make_unique<SheetPlaceStep>(text(), m_form2, m_before, m_after, QString());
    }

private:
    QPointer<Form2> m_form2;
    QPointF m_before;
    QPointF m_after;
    QString m_mergeKey;
};

} // namespace

void placeSheetAsStep(SheetHistory& history, Form2& form2, QPointF leftTop, const QString& name,
                      const QString& mergeKey)
{
    const QPointF before = form2.sheetPlace();
    form2.placeSheet(leftTop);
    // The place is read back after placing, so the step holds where Form2 actually put the sheet
    // rather than `leftTop` itself.
    const QPointF after = form2.sheetPlace();
    // A move onto the sheet's current place adds no step to the history.
    if (after != before)
        history.push(std::make_unique<SheetPlaceStep>(name, &form2, before, after, mergeKey));
}

} // namespace kumi
