#include "viewer/form3.h"

#include "app/program.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

namespace kumi {

namespace {

std::vector<ControlSpec> controlTable()
{
    using K = ControlKind;
    std::vector<ControlSpec> t = {
        {"Image1", K::Image, "", {960, 840, 7185, 5880}},
        {"Label3", K::Label, "画像NO", {1080, 600, 600, 195}},
        {"Label1", K::Label, "x0", {120, 120, 210, 195}},
        {"Label2", K::Label, "y0", {120, 360, 210, 195}},
        {"Label5", K::Label, "x", {1440, 120, 330, 195}},
        {"Label6", K::Label, "y", {1440, 360, 210, 195}},
        {"Label9", K::Label, "動作", {2880, 120, 390, 195}},
    };
    for (ControlSpec& spec : t)
        spec.autoSize = spec.kind == K::Label;
    return t;
}

} // namespace

Form3::Form3(Program& program)
    : FormWindow(QStringLiteral("Form3"), Border::None), m_program(program)
{
    // No taskbar button: a tool window.
    setWindowFlag(Qt::Tool, true);
    setWindowTitle(QStringLiteral("１画像拡大表示"));
    setFont(windowsFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    setOuterTwips(7365, 4905);
    createControls(client(), controlTable());
    m_image1 = client()->findChild<ImageBox*>(QStringLiteral("Image1"));
    m_image1->setStretch(true);
}

Label* Form3::label(const QString& name) const { return client()->findChild<Label*>(name); }

} // namespace kumi
