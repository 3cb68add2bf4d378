// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewerconnections.h"

#include "app/form1.h"
#include "app/program.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "viewer/slideshow.h"
#include "viewer/stepping.h"
#include "viewer/viewercommands.h"

#include <QAction>
#include <QPushButton>

namespace kumi {

// Creates the slideshow and wires the first window's enlarge button, viewer menus, clipboard item
// and end-show button to the viewer commands; each lambda holds the program by reference.
void installViewer(Program& program)
{
    Form1& f1 = program.form1();
    auto* slideshow = new Slideshow(program, &program);
    slideshow->setObjectName(QStringLiteral("slideshow"));

    // Giving the program as the context object removes this connection when the program is
    // destroyed.
    QObject::connect(f1.enlargeButton(), &QPushButton::clicked, &program,
                     [&program] { enlarge(program); });
    f1.onMenu(f1.viewerSizeMenu(), [&program](int mode) { chooseDisplayMode(program, mode); });
    f1.onMenu(f1.viewerNotesMenu(), [&program](int item) { chooseNotes(program, item); });
    f1.onMenu(f1.clipboardImportItem(), [&program] { importClipboard(program); });
    // The slideshow sets the marks, and leaves them as they were when it refuses.
    f1.onMenu(f1.slideshowMenu(), [slideshow](int item) {
        // Item 2 ends the show; item 0 starts it stepping forward and any other item starts it
        // stepping backward.
        if (item == 2)
            slideshow->endFromMenu();
        else
            slideshow->start(item == 0 ? stepForward : stepBackward);
    });
    QObject::connect(f1.endShowButton(), &QPushButton::clicked, slideshow,
                     &Slideshow::endFromButton);
}

} // namespace kumi
