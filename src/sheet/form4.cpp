// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/form4.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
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

#include <QApplication>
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
    for (int k = 1; k < paletteCellCount; ++k) {
        Label* cell = m_labelx.load(k);
        if (!cell)
            continue;
        const PaletteCell place = paletteCell(k);
        moveTwips(cell, place.left, place.top);
        cell->setBackColour(place.colour);
        cell->show();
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
    // The step is named after the picker's window.
    const QString stepName = windowTitle();
    if (state.midasicol == 1) {
        SheetModel& sheet = program.sheet();
        program.composer().step(stepName, [&sheet, colour] {
            sheet.setCaptionsBackColour(colour);
            CaptionLook title = sheet.title().look;
            title.backColour = colour;
            sheet.setTitleLook(title);
        });
        program.unload(4);
        state.midasicol = 0;
        return;
    }
    // The windows around the sheet follow the sheet's colour (showSheetColour).
    SheetModel& model = program.sheet();
    program.composer().step(stepName, [&model, colour] { model.setBackground(colour); });
    program.unload(4);
}

void showSheetColour(Program& program, std::uint32_t colour)
{
    if (Label* strip = program.form1().colourStrip())
        strip->setBackColour(colour);
    setBackground(&program.form2(), colour);
    setBackground(&program.form3(), colour);
}

QWidget* Form4::pickTargetAt(QPoint globalPixels) const
{
    // A cell, the strip, the bare window surface, or nothing that picks.
    QWidget* under = QApplication::widgetAt(globalPixels);
    if (!under || under->window() != this)
        return nullptr;
    if (under == m_picture1 || under == client())
        return under;
    for (int k : m_labelx.indexes())
        if (under == m_labelx.at(k))
            return under;
    return nullptr;
}

bool Form4::stripEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QPointF twips = pixelsToTwips(static_cast<QMouseEvent*>(event)->position());
        xc = toInt16(twips.x()).value_or(0);
        yc = toInt16(twips.y()).value_or(0);
    }
    return false;
}

void Form4::pickAtRelease(QWidget* target)
{
    if (target == client()) {
        pick(pickerBackground);
    } else if (target == m_picture1) {
        // What the strip shows at the press: nothing is drawn in it, so its background.
        const QPointF pixels = twipsToPixels({double(xc), double(yc)});
        const QImage shown = m_picture1->grab().toImage();
        const QPoint at(int(std::floor(pixels.x())), int(std::floor(pixels.y())));
        if (shown.valid(at))
            pick(fromQColor(shown.pixelColor(at)));
    } else if (const auto* cell = qobject_cast<const Label*>(target)) {
        pick(cell->backColour());
    }
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client() && event->type() == QEvent::Paint)
        paintWriting();
    if (watched == m_picture1)
        stripEvent(event);
    // A pick is the cell, the strip or the bare surface under both the press and the
    // release of the left button. The window takes each press and release at its first
    // delivery (to the control under the pointer, or for a release to the pressed one).
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            QWidget* target = pickTargetAt(mouse->globalPosition().toPoint());
            if (type == QEvent::MouseButtonPress) {
                m_pressTarget = target;
            } else {
                QWidget* pressed = m_pressTarget;
                m_pressTarget = nullptr;
                if (target && target == pressed)
                    pickAtRelease(target);
            }
        }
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
