/*
 * Builds the hidden scratch window of the sheet capture, which holds one image box, Picture1. The
 * box is made from a control spec in the constructor's initialiser list, so `m_picture1` is set
 * before the body fixes the title, the outer size and the place in twips.
 */
#include "export/form5.h"

#include "app/program.h"
#include "toolkit/colors.h"
#include "toolkit/controltable.h"
#include "toolkit/imagebox.h"

namespace kumi {

// Picture1 lies 240 twips in from the client's corner, 6420 x 3840 twips, in the system menu
// colour.
Form5::Form5(Program& program)
    : FormWindow(QStringLiteral("Form5"), Border::Sizable), m_program(program),
      m_picture1(static_cast<ImageBox*>(createControl(client(), {"Picture1",
                                                                 ControlKind::Image,
                                                                 "",
                                                                 {240, 240, 6420, 3840},
                                                                 {},
                                                                 0,
                                                                 false,
                                                                 systemMenuColour})))
{
    setWindowTitle(QStringLiteral("一覧画像アルバム化一時画像"));
    setOuterTwips(8460, 5175);
    placeTwips(60, 345);
    // Without stretching or a border, the image is not scaled to the box.
    m_picture1->setStretch(false);
    m_picture1->setBorderStyle(0);
}

} // namespace kumi
