// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout/layoutoptions.h"
#include "layout/sheethistory.h"
#include "sheet/sheetmodel.h"

#include <functional>

namespace kumi {

// What one step of the composer's history puts back: the sheet and what the composer keeps
// beside it for the next layout (the marks that go with the sheet, the wrap width `sw`, the
// lowest edge `maxtop`; `maxid` is the sheet's own).
struct ComposerState
{
    SheetState sheet;
    LayoutOptions options; // only its sheet marks are put back (withSheetMarks)
    double wrapWidth = 0;
    double lowestEdge = 0;
};

// `options` with the marks that go with the sheet taken from `marks`: the sheet width
// rule, justified rows, the picture frame, the caption kind, menu item and template, the album
// title's item. The picture size and the spacing are the next layout's, not the sheet's, and
// stay.
LayoutOptions withSheetMarks(LayoutOptions options, const LayoutOptions& marks);

bool sameState(const ComposerState& a, const ComposerState& b);

// A step kept as the states before and after it, put back whole by `restore`. Steps with
// the same non-empty merge key in a row are one step (the presses of one direction button
// on one picture).
class SnapshotStep final : public SheetStep
{
public:
    using Restore = std::function<void(const ComposerState&)>;
    SnapshotStep(const QString& name, ComposerState before, ComposerState after, Restore restore,
                 QString mergeKey = {});

    void undo() override;
    void redo() override;
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand* other) override;
    std::unique_ptr<SheetStep> copy() const override;
    void collectBitmaps(std::vector<QImage>& bitmaps) const override;
    qint64 recordBytes() const override;

private:
    ComposerState m_before;
    ComposerState m_after;
    Restore m_restore;
    QString m_mergeKey;
    bool m_inForce = true;
};

} // namespace kumi
