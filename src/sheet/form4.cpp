#include "sheet/form4.h"

#include "app/form1.h"
#include "app/program.h"
#include "sheet/captionmenus.h"
#include "sheet/form2.h"
#include "sheet/palette.h"
#include "toolkit/colors.h"
#include "toolkit/controltable.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/units.h"
#include "toolkit/value.h"
#include "viewer/form3.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kumi {

namespace {

const QString instruction = QStringLiteral("指定色をクリックしてください。");
constexpr double numbersTop = 15;
constexpr double instructionLeft = 150;
constexpr double instructionTop = 1820;

void setBackground(QWidget* widget, std::uint32_t colour)
{
    if (!widget)
        return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// Text written on the window at a place in twips, the place being the text's top left.
void writeAt(QPainter& painter, double left, double top, const QString& text)
{
    const QPointF pixels = twipsToPixels({left, top});
    painter.drawText(QPointF(pixels.x(), pixels.y() + painter.fontMetrics().ascent()), text);
}

Label* makeFirstCell(QWidget* parent)
{
    const PaletteCell first = paletteCell(0);
    auto* cell = static_cast<Label*>(
        createControl(parent, {"Labelx(0)",
                               ControlKind::Label,
                               "",
                               {first.left, first.top, paletteCellWidth, paletteCellHeight},
                               QStringLiteral("MS Sans Serif"),
                               8.25,
                               false,
                               first.colour}));
    return cell;
}

} // namespace

Form4::Form4(Program& program)
    : FormWindow(QStringLiteral("Form4"), Border::Fixed), m_program(program),
      m_picture1(new QFrame(client())), m_labelx(QStringLiteral("Labelx"), makeFirstCell(client()))
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowTitle(QStringLiteral("背景色指定"));
    setFont(windowsFont(QStringLiteral("ＭＳ ゴシック"), 9.75));
    setOuterTwips(5460, 3300);
    setBackground(client(), pickerBackground);

    // The strip has no colour of its own: it shows the toolkit's default background.
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picture1->setLineWidth(1);
    setBackground(m_picture1, systemButtonFaceColour);
    setTwipsGeometry(m_picture1, {120, 2160, 5295, 1095});

    // The window already watches every event of the program (its key preview), the
    // surface's and the strip's among them: eventFilter takes their clicks and painting.
    load();
}

void Form4::load()
{
    Label* first = m_labelx.at(0);
    connect(first, &Label::clicked, this, [this, first] { pick(first->backColour()); });
    for (int k = 1; k < paletteCellCount; ++k) {
        Label* cell = m_labelx.load(k);
        if (!cell)
            continue;
        const PaletteCell place = paletteCell(k);
        moveTwips(cell, place.left, place.top);
        cell->setBackColour(place.colour);
        cell->show();
        connect(cell, &Label::clicked, this, [this, cell] { pick(cell->backColour()); });
    }
}

void Form4::paintWriting()
{
    QPainter painter(client());
    painter.setFont(font());
    painter.setPen(Qt::black);
    for (int j = 0; j < paletteRowLength; ++j)
        if (const Label* cell = m_labelx.at(j))
            writeAt(painter, twipsGeometry(cell).left, numbersTop, numberText(j));
    writeAt(painter, instructionLeft, instructionTop, instruction);
}

void Form4::pick(std::uint32_t colour)
{
    // One pick per opening: the picker is gone once it has picked.
    if (m_picked)
        return;
    m_picked = true;
    Program& program = m_program;
    SharedState& state = program.state();
    if (state.midasicol == 1) {
        SheetModel& sheet = program.sheet();
        sheet.setCaptionsBackColour(colour);
        CaptionLook title = sheet.title().look;
        title.backColour = colour;
        sheet.setTitleLook(title);
        program.unload(4);
        state.midasicol = 0;
        return;
    }
    if (Label* strip = program.form1().label(QStringLiteral("Label11")))
        strip->setBackColour(colour);
    Form2& sheet = program.form2();
    setBackground(&sheet, colour);
    program.sheet().setBackground(colour);
    setBackground(&program.form3(), colour);
    program.unload(4);
}

bool Form4::stripEvent(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        const QPointF twips = pixelsToTwips(mouse->position());
        xc = toInt16(twips.x()).value_or(0);
        yc = toInt16(twips.y()).value_or(0);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (mouse->button() == Qt::LeftButton && m_picture1->rect().contains(mouse->pos())) {
            // What the strip shows at the press: nothing is drawn in it, so its background.
            const QPointF pixels = twipsToPixels({double(xc), double(yc)});
            const QImage shown = m_picture1->grab().toImage();
            const QPoint at(int(std::floor(pixels.x())), int(std::floor(pixels.y())));
            if (shown.valid(at))
                pick(fromQColor(shown.pixelColor(at)));
        }
        return true;
    }
    return false;
}

bool Form4::windowEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paintWriting();
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press or release passed up from a cell is the cell's own click.
    if (client()->childAt(mouse->pos()))
        return true;
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        client()->rect().contains(mouse->pos()))
        pick(pickerBackground);
    return true;
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture1) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease)
            return stripEvent(event);
    } else if (watched == client()) {
        if (windowEvent(event))
            return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void openColourPicker(Program& program)
{
    Form4& picker = program.form4();
    picker.show();
    picker.bringToFront();
}

} // namespace kumi
