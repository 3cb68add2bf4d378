// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/moveerase.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QCheckBox>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");

bool ticked(const QCheckBox* box)
{
    return box && box->isChecked();
}

void stepControl(QWidget* control, MoveDirection direction, double step)
{
    if (!control)
        return;
    const TwipsRect place = twipsGeometry(control);
    const QPointF moved = steppedPlace({place.left, place.top}, direction, step);
    moveTwips(control, moved.x(), moved.y());
}

void stepTitle(Program& program, QWidget* control, MoveDirection direction)
{
    const double step =
        stepSize(MoveTarget::Title, direction, ticked(program.form1().fastMoveBox()));
    SheetModel& sheet = program.sheet();
    if (control != program.form2().label1()) {
        stepControl(control, direction, step);
        return;
    }
    sheet.moveTitle(steppedPlace(sheet.title().place, direction, step));
}

} // namespace

void moveright(Program& program, QWidget* control)
{
    stepTitle(program, control, MoveDirection::Right);
}

void moveleft(Program& program, QWidget* control)
{
    stepTitle(program, control, MoveDirection::Left);
}

void moveup(Program& program, QWidget* control)
{
    stepTitle(program, control, MoveDirection::Up);
}

void movedown(Program& program, QWidget* control)
{
    stepTitle(program, control, MoveDirection::Down);
}

void stepMove(Program& program, MoveDirection direction)
{
    SharedState& state = program.state();
    const std::optional<int> selected = selectedNumber(state.indexn2);
    const MoveTarget target = chooseMoveTarget(
        state.movetarget, ticked(program.form1().wholeSheetBox()), !state.indexn2.isEmptyText());
    Form2& sheet = program.form2();
    const double step = stepSize(target, direction, ticked(program.form1().fastMoveBox()));
    switch (target) {
    case MoveTarget::Title: {
        using Procedure = void (*)(Program&, QWidget*);
        constexpr Procedure procedures[] = {moveright, moveleft, moveup, movedown};
        procedures[static_cast<int>(direction)](program, sheet.label1());
        return;
    }
    case MoveTarget::Sheet:
        sheet.placeSheet(steppedPlace(sheet.sheetPlace(), direction, step));
        return;
    case MoveTarget::NoSelection:
        program.dialogs().messageBox(QStringLiteral("移動したい画像をダブルクリックして\n"
                                                    "選択してから移動を実行してください。"),
                                     MessageButtons::Ok, messageTitle);
        return;
    case MoveTarget::Picture: {
        SheetModel& model = program.sheet();
        const SheetSlot* slot = selected ? model.slot(*selected) : nullptr;
        if (!slot)
            return;
        model.moveSlot(*selected, steppedPlace(slot->place.topLeft(), direction, step));
        if (const SheetCaption* caption = model.caption(*selected)) {
            model.moveCaption(*selected, steppedPlace(caption->place, direction, step));
            model.raise({SheetPart::Caption, *selected});
        }
        return;
    }
    }
}

void moveSheetToOrigin(Program& program)
{
    program.form2().placeSheet({0, 0});
}

void clearSelection(Program& program)
{
    program.sheet().setSelection(0);
    program.refreshSelection();
}

void eraseSelected(Program& program)
{
    SharedState& state = program.state();
    if (state.indexn2.isEmptyText()) {
        program.dialogs().messageBox(QStringLiteral("表示消去したい画像をダブルクリックして\n"
                                                    "選択してから消去を実行してください。"),
                                     MessageButtons::Ok, messageTitle);
        return;
    }
    Form2& sheet = program.form2();
    sheet.show();
    const EraseDecision decision = decideErase(state.indexn2, state.maxid);
    switch (decision.verdict) {
    case EraseVerdict::AskForSelection:
        return;
    case EraseVerdict::RefuseLast:
        program.dialogs().messageBox(QStringLiteral("最後の画像は削除できません。"),
                                     MessageButtons::Ok, messageTitle);
        return;
    case EraseVerdict::Erase:
        program.sheet().eraseSlot(decision.number);
        clearSelection(program);
        // The preview showed the selected picture, which is gone.
        program.form1().clearPreview();
        return;
    }
}

void eraseAll(Program& program)
{
    // Slots, captions, the title and the selection go from the sheet; "無し" is marked.
    program.composer().eraseAll();
    program.form2().picture1()->update();
    clearSelection(program);
}

} // namespace kumi
