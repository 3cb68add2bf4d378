// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/moveerase.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetplacestep.h"

#include <QCheckBox>
#include <QPushButton>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");

// Indexes the array by the direction's integer value, so MoveDirection must run Right, Left, Up,
// Down as 0 to 3. The button's text names the history step.
QPushButton* directionButton(Form1& form1, MoveDirection direction)
{
    QPushButton* const buttons[] = {form1.moveRightButton(), form1.moveLeftButton(),
                                    form1.moveUpButton(), form1.moveDownButton()};
    return buttons[int(direction)];
}

// A missing box counts as unticked, so the normal step size is used.
bool ticked(const QCheckBox* box)
{
    return box && box->isChecked();
}

void stepTitle(Program& program, MoveDirection direction)
{
    // The step size depends on the fast-move box. The history step is named after the direction
    // button's text.
    const double step =
        stepSize(MoveTarget::Title, direction, ticked(program.form1().fastMoveBox()));
    SheetModel& sheet = program.sheet();
    // Presses of one button in a row are one step.
    const QPushButton* button = directionButton(program.form1(), direction);
    program.composer().step(
        button->text(),
        [&sheet, direction, step] {
            // The place is read inside the lambda, so the title steps from wherever it is when the
            // lambda runs.
            sheet.moveTitle(steppedPlace(sheet.title().place, direction, step));
        },
        QStringLiteral("title %1").arg(int(direction)));
}

} // namespace

void moveright(Program& program)
{
    stepTitle(program, MoveDirection::Right);
}

void moveleft(Program& program)
{
    stepTitle(program, MoveDirection::Left);
}

void moveup(Program& program)
{
    stepTitle(program, MoveDirection::Up);
}

void movedown(Program& program)
{
    stepTitle(program, MoveDirection::Down);
}

void stepMove(Program& program, MoveDirection direction)
{
    // Picks what to move from the stored move target, the whole-sheet box and whether the
    // selection text is non-empty. For the title, stepTitle works out its own step size.
    SharedState& state = program.state();
    const std::optional<int> selected = selectedNumber(state.indexn2);
    const MoveTarget target = chooseMoveTarget(
        state.movetarget, ticked(program.form1().wholeSheetBox()), !state.indexn2.isEmptyText());
    Form2& sheet = program.form2();
    const double step = stepSize(target, direction, ticked(program.form1().fastMoveBox()));
    switch (target) {
    case MoveTarget::Title: {
        using Procedure = void (*)(Program&);
        // Same order as directionButton's array, so the direction's integer picks the matching
        // procedure.
        constexpr Procedure procedures[] = {moveright, moveleft, moveup, movedown};
        procedures[static_cast<int>(direction)](program);
        return;
    }
    case MoveTarget::Sheet:
        // Steps from the sheet window's current place. The key "sheet N" keeps this step apart
        // from title and picture steps.
        placeSheetAsStep(program.composer().history(), sheet,
                         steppedPlace(sheet.sheetPlace(), direction, step),
                         directionButton(program.form1(), direction)->text(),
                         QStringLiteral("sheet %1").arg(int(direction)));
        return;
    case MoveTarget::NoSelection:
        program.dialogs().messageBox(QStringLiteral("移動したい画像をダブルクリックして\n"
                                                    "選択してから移動を実行してください。"),
                                     MessageButtons::Ok, messageTitle);
        return;
    // With no parsable selection number, or no slot of that number, nothing moves and no message
    // shows.
    case MoveTarget::Picture: {
        SheetModel& model = program.sheet();
        const SheetSlot* slot = selected ? model.slot(*selected) : nullptr;
        if (!slot)
            return;
        const int n = *selected;
        program.composer().step(
            directionButton(program.form1(), direction)->text(),
            [&model, n, direction, step] {
                // The slot moves by its top-left corner. A caption, if the picture has one, moves
                // by the same step and is raised in the stacking order.
                model.moveSlot(n, steppedPlace(model.slot(n)->place.topLeft(), direction, step));
                if (const SheetCaption* caption = model.caption(n)) {
                    model.moveCaption(n, steppedPlace(caption->place, direction, step));
                    model.raise({SheetPart::Caption, n});
                }
            },
            QStringLiteral("picture %1 %2").arg(n).arg(int(direction)));
        return;
    }
    }
}

void moveSheetToOrigin(Program& program)
{
    placeSheetAsStep(program.composer().history(), program.form2(), {0, 0},
                     program.form1().originButton()->text());
}

// Selection number 0 means no picture is selected. refreshSelection updates the operation window
// after the model changes.
void clearSelection(Program& program)
{
    program.sheet().setSelection(0);
    program.refreshSelection();
}

void eraseSelected(Program& program)
{
    SharedState& state = program.state();
    // Without a selection text, only the message shows and the sheet window is not shown.
    if (state.indexn2.isEmptyText()) {
        program.dialogs().messageBox(QStringLiteral("表示消去したい画像をダブルクリックして\n"
                                                    "選択してから消去を実行してください。"),
                                     MessageButtons::Ok, messageTitle);
        return;
    }
    Form2& sheet = program.form2();
    // The sheet window is shown before the decision, so it appears even when nothing is erased.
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
        erasePicture(program, decision.number);
        return;
    }
}

void erasePicture(Program& program, int number)
{
    // Taken before the step and captured by value, so the lambda and the preview line below act on
    // the same answer.
    const bool selected = program.sheet().selection() == number;
    program.composer().step(program.form1().eraseButton()->text(), [&program, number, selected] {
        program.sheet().eraseSlot(number);
        if (selected)
            clearSelection(program);
    });
    // The preview showed the selected picture, which is gone.
    if (selected)
        program.form1().clearPreview();
}

void eraseAll(Program& program)
{
    // Slots, captions, the title and the selection go from the sheet; "無し" is marked.
    program.composer().step(program.form1().eraseAllButton()->text(), [&program] {
        // The composer's eraseAll runs first, then the selection is emptied, both within one step
        // named after the erase-all button.
        program.composer().eraseAll();
        clearSelection(program);
    });
}

} // namespace kumi
