#include "sheet/form2.h"

#include "app/program.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/units.h"

#include <QLineEdit>
#include <QTimer>

namespace kumi {

namespace {

const QString gothic = QStringLiteral("ＭＳ ゴシック");

template <typename T> T* made(QWidget* parent, const ControlSpec& spec)
{
    return static_cast<T*>(createControl(parent, spec));
}

} // namespace

Form2::Form2(Program& program)
    : FormWindow(QStringLiteral("Form2"), Border::Sizable), m_program(program),
      m_timer1(new QTimer(this)),
      m_picture1(made<QWidget>(client(), {"Picture1", ControlKind::PictureBox, "", {0, 120, 5295, 3015}})),
      m_text2(made<QLineEdit>(m_picture1, {"Text2", ControlKind::TextBox, "", {1320, 2280, 3855, 495}, gothic, 15.75, true})),
      m_text1(made<QLineEdit>(m_picture1, {"Text1", ControlKind::TextBox, "", {600, 480, 2055, 285}})),
      m_label1(made<Label>(m_picture1, {"Label1", ControlKind::Label, "アルバム一覧表示", {360, 1800, 3015, 360}, gothic, 18, true, {}, {}, true})),
      m_labelx(QStringLiteral("Labelx"),
               made<Label>(m_picture1, {"Labelx(0)", ControlKind::Label, "Label1", {120, 120, 630, 195}, {}, 0, false, {}, {}, true})),
      m_imagex(QStringLiteral("Imagex"),
               made<ImageBox>(m_picture1, {"Imagex(0)", ControlKind::Image, "", {15, 720, 75, 1095}}))
{
    setWindowTitle(QStringLiteral(" 組写真"));
    setFont(windowsFont(gothic, 9.75));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(5000);
    setOuterTwips(9900, 8010);
    m_imagex.at(0)->setStretch(true);
    load();
}

void Form2::load()
{
    m_imagex.at(0)->hide();
    // The title is centred on the window, a half twip going to the even neighbour.
    const double left = (outerWidthTwips() - twipsGeometry(m_label1).width) / 2;
    moveTwips(m_label1, toInt16(left).value_or(0), 50);
    m_label1->hide();
    m_text2->hide();
}

} // namespace kumi
