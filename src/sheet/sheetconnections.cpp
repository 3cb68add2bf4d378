// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetconnections.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/captionmenus.h"
#include "sheet/form4.h"
#include "sheet/moveerase.h"
#include "sheet/sheetmodel.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QPushButton>

#include <memory>

namespace kumi {

namespace {

// Connects a button's clicks to `handler`, with the program as the context object, so the
// connection ends when the program is destroyed; a null button is skipped and nothing is connected
// for it.
void onClick(Program& program, QPushButton* button, std::function<void()> handler)
{
    if (button)
        QObject::connect(button, &QPushButton::clicked, &program, std::move(handler));
}

} // namespace

void installSheet(Program& program)
{
    // The lambdas capture this pointer rather than the reference. They run only while the program,
    // their context object, still exists.
    Program* p = &program;
    Form1& form1 = program.form1();
    const std::pair<QPushButton*, MoveDirection> directions[] = {
        {form1.moveRightButton(), MoveDirection::Right},
        {form1.moveLeftButton(), MoveDirection::Left},
        {form1.moveUpButton(), MoveDirection::Up},
        {form1.moveDownButton(), MoveDirection::Down},
    };
    // Each of the four move buttons steps the sheet in its own direction, using the pair it was
    // listed with.
    for (const auto& [button, direction] : directions)
        onClick(program, button, [p, direction] { stepMove(*p, direction); });
    onClick(program, form1.originButton(), [p] { moveSheetToOrigin(*p); });
    onClick(program, form1.eraseButton(), [p] { eraseSelected(*p); });
    onClick(program, form1.eraseAllButton(), [p] { eraseAll(*p); });

    form1.onMenu(form1.captionKindMenu(), [p](int k) { chooseCaptionKind(*p, k); });
    form1.onMenu(form1.allCaptionsItem(), [p] { showAllCaptions(*p); });
    form1.onMenu(form1.recaptionItem(), [p] { recaptionSheet(*p); });
    form1.onMenu(form1.captionFitItem(), [p] { toggleCaptionFit(*p); });
    form1.onMenu(form1.orderTakenItem(), [p] { toggleOrderTaken(*p); });
    restoreCaptionFormat(program);
    form1.onMenu(form1.albumTitleMenu(), [p](int k) { chooseAlbumTitle(*p, k); });
    form1.onMenu(form1.captionBackgroundMenu(), [p](int k) { chooseCaptionBackground(*p, k); });
    form1.onMenu(form1.captionFrameMenu(), [p](int k) { chooseCaptionFrame(*p, k); });
    form1.onMenu(form1.captionFontSizeMenu(), [p](int k) { chooseCaptionFontSize(*p, k); });
    form1.onMenu(form1.colourItem(), [p] { openColourPicker(*p); });
    // The look menus' marks show the captions' look, however it changed: a menu, an undo,
    // a sheet file opened.
    QObject::connect(&program.sheet(), &SheetModel::captionChanged, &program, [p](int n, unsigned) {
        // Only the template's change (number 0) refreshes the marks. A look change across all
        // captions announces the template first and then each caption, so reacting to every number
        // would redraw the marks once per caption.
        if (n == 0)
            showCaptionLooks(*p);
    });
    // Sets the marks once now for the look the sheet already has, because no signal has fired yet.
    showCaptionLooks(program);
    // A colour picked (or a sheet file opened) changes the sheet model's colour; the windows
    // around the sheet follow it, not the picker.
    auto shown = std::make_shared<std::uint32_t>(program.sheet().background());
    QObject::connect(&program.sheet(), &SheetModel::sheetChanged, &program, [p, shown] {
        const std::uint32_t colour = p->sheet().background();
        // sheetChanged also fires for size changes, and setBackground fires even when the colour
        // stays. For example, a resize leaves the colour equal to `*shown`, and the windows are
        // not touched.
        if (colour == *shown)
            return;
        *shown = colour;
        showSheetColour(*p, colour);
    });
}

} // namespace kumi
