// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/steppicture.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/form2.h"
#include "toolkit/formwindow.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/form3.h"
#include "viewer/stepping.h"

namespace kumi {

namespace {

void reachedEnd(Program& program, int direction)
{
    // Both windows are minimized before the message so that it stands over the viewer.
    program.form1().setWindowStateClassic(stateMinimized);
    program.form2().setWindowStateClassic(stateMinimized);
    program.dialogs().messageBox(direction == stepForward
                                     ? QStringLiteral("最後の画像です。")
                                     : QStringLiteral("最初の画像です。これ以上戻れません。"),
                                 MessageButtons::Ok, QStringLiteral("メッセージ"));
}

} // namespace

void steppicture(Program& program, int direction)
{
    Form3& viewer = program.form3();
    const SharedState& s = program.state();
    // A label that holds no number (set from an empty selection) gives nothing to step from.
    const auto current = viewer.shownNumber();
    // With no number on the label, the command does nothing and shows no message.
    if (!current)
        return;
    // Example: current 1 going backward, or current maxid going forward, gives nullopt and the end
    // message.
    const auto target = stepTarget(*current, direction, s.maxid);
    if (!target) {
        reachedEnd(program, direction);
        return;
    }
    const int mode = s.showsindex;
    std::vector<DisplayStep> steps;
    // Hiding always succeeds, so a failure is only ever met in the later steps.
    steps.push_back([&viewer](int) {
        viewer.hidePicture();
        return true;
    });
    if (mode == 5)
        steps.push_back([&viewer](int) { return viewer.takeBoxFromFreeFrame(); });
    // No decoder is passed in, so nothing decoded ahead is used when stepping.
    steps.push_back([&viewer](int n) { return viewer.loadNumber(n); });
    steps.push_back([&viewer](int n) {
        viewer.placeLabel3();
        viewer.setNumberCaption(steppedNumberCaption(n));
        viewer.showPicture();
        return true;
    });
    // Only the end in the stepping direction counts as running out, so moving forward stops once
    // the number is beyond maxid.
    const auto shown = runWithFailureRule(
        *target, direction, steps, [&](int n) { return steppingRanOut(n, direction, s.maxid); });
    // Running out while passing over pictures gives the same message as already standing at the
    // end.
    if (!shown)
        reachedEnd(program, direction);
}

} // namespace kumi
