// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/historymenu.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
#include "toolkit/menus.h"

#include <QAction>
#include <QUndoStack>

namespace kumi {

namespace {

// Only an enabled item names its step, e.g. "元に戻す" and "表示消去" give "元に戻す：表示消去"; a disabled one
// shows the bare caption.
void showItem(QAction* item, const QString& caption, const QString& step, bool enabled)
{
    item->setText(enabled ? caption + QStringLiteral("：") + step : caption);
    item->setEnabled(enabled);
}

} // namespace

// An index with no item gives the empty text.
QString menuStepName(const MenuGroup& group, int index)
{
    const QAction* item = group.item(index);
    return item ? item->text() : QString();
}

void installHistoryMenu(Program& program)
{
    Form1& f1 = program.form1();
    Composer& composer = program.composer();
    // The preview follows the selection a step brings back or takes away; a step that
    // leaves the selection as it was leaves the preview too.
    const auto stepping = [&program, &composer](void (Composer::*step)()) {
        return [&program, &composer, step] {
            const int selected = composer.sheet().selection();
            (composer.*step)();
            // The preview is redone only when the step changed the selection.
            if (composer.sheet().selection() != selected)
                program.previewSelection();
        };
    };
    f1.onMenu(f1.undoItem(), stepping(&Composer::undo));
    f1.onMenu(f1.redoItem(), stepping(&Composer::redo));
    const QUndoStack& stack = composer.history().stack();
    // Both items are worked out afresh from the stack and from whether a layout runs.
    const auto show = [&f1, &composer, &stack] {
        const bool free = !composer.isLaying();
        showItem(f1.undoItem(), QStringLiteral("元に戻す"), stack.undoText(),
                 free && stack.canUndo());
        showItem(f1.redoItem(), QStringLiteral("やり直し"), stack.redoText(),
                 free && stack.canRedo());
    };
    // Any of these four signals refreshes both items; f1 as context ends the connections with the
    // form.
    QObject::connect(&stack, &QUndoStack::indexChanged, &f1, show);
    QObject::connect(&stack, &QUndoStack::undoTextChanged, &f1, show);
    QObject::connect(&stack, &QUndoStack::redoTextChanged, &f1, show);
    QObject::connect(&composer, &Composer::layingChanged, &f1, show);
    // Called once so the items are right before any signal comes.
    show();
}

} // namespace kumi
