/*
 * Wires the operation window's buttons and menus to the sheet actions. Command1 to Command4 call
 * stepMove, each with its own direction. Command5, Command6 and Command9 move the sheet to its
 * origin, erase the selection or erase all. The menus choose the caption kind, album title,
 * caption background, frame and font size, or open the colour picker.
 */
#include "sheet/install.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/captionmenus.h"
#include "sheet/form4.h"
#include "sheet/moveerase.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QAction>
#include <QPushButton>

namespace kumi {

namespace {

void onClick(Program& program, const char* name, std::function<void()> handler)
{
    // A name with no button on the operation window connects nothing, with no error; the
    // connection ends when the program object is destroyed.
    if (QPushButton* button = program.form1().button(QString::fromLatin1(name)))
        QObject::connect(button, &QPushButton::clicked, &program, std::move(handler));
}

} // namespace

void installSheet(Program& program)
{
    Program* p = &program;
    // The four move buttons differ only in the direction handed to stepMove.
    const std::pair<const char*, MoveDirection> directions[] = {
        {"Command1", MoveDirection::Right},
        {"Command2", MoveDirection::Left},
        {"Command3", MoveDirection::Up},
        {"Command4", MoveDirection::Down},
    };
    for (const auto& [name, direction] : directions)
        onClick(program, name, [p, direction] { stepMove(*p, direction); });
    onClick(program, "Command5", [p] { moveSheetToOrigin(*p); });
    onClick(program, "Command6", [p] { eraseSelected(*p); });
    onClick(program, "Command9", [p] { eraseAll(*p); });

    Form1& form1 = program.form1();
    // Each menu handler gets an int from onMenu and passes it on; the m11x and m72 handlers ignore
    // it.
    form1.onMenu(QStringLiteral("m11"), [p](int k) { chooseCaptionKind(*p, k); });
    form1.onMenu(QStringLiteral("m11x"), [p](int) { showAllCaptions(*p); });
    form1.onMenu(QStringLiteral("al11"), [p](int k) { chooseAlbumTitle(*p, k); });
    form1.onMenu(QStringLiteral("m121"), [p](int k) { chooseCaptionBackground(*p, k); });
    form1.onMenu(QStringLiteral("m131"), [p](int k) { chooseCaptionFrame(*p, k); });
    form1.onMenu(QStringLiteral("m141"), [p](int k) { chooseCaptionFontSize(*p, k); });
    form1.onMenu(QStringLiteral("m72"), [p](int) { openColourPicker(*p); });
}

} // namespace kumi
