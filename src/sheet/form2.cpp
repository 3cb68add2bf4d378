// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/form2.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
#include "sheet/sheetcontrols.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetplacestep.h"
#include "toolkit/controltable.h"
#include "toolkit/drag.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/units.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace kumi {

namespace {

const QString gothic = QStringLiteral("ＭＳ ゴシック");

template <typename T> T* made(QWidget* parent, const ControlSpec& row)
{
    return static_cast<T*>(createControl(parent, row));
}

} // namespace

Form2::Form2(Program& program)
    : FormWindow(QStringLiteral("Form2"), Border::Sizable), m_program(program),
      m_timer1(new QTimer(this)),
      m_picture1(
          made<QWidget>(client(), {"Picture1", ControlKind::PictureBox, "", {0, 120, 5295, 3015}})),
      m_text2(made<QLineEdit>(
          m_picture1,
          {"Text2", ControlKind::TextBox, "", {1320, 2280, 3855, 495}, gothic, 15.75, true})),
      m_text1(
          made<QLineEdit>(m_picture1, {"Text1", ControlKind::TextBox, "", {600, 480, 2055, 285}})),
      m_label1(made<Label>(m_picture1, {"Label1",
                                        ControlKind::Label,
                                        "アルバム一覧表示",
                                        {360, 1800, 3015, 360},
                                        gothic,
                                        18,
                                        true,
                                        {},
                                        {},
                                        true})),
      m_labelx(QStringLiteral("Labelx"), made<Label>(m_picture1, {"Labelx(0)",
                                                                  ControlKind::Label,
                                                                  "Label1",
                                                                  {120, 120, 630, 195},
                                                                  {},
                                                                  0,
                                                                  false,
                                                                  {},
                                                                  {},
                                                                  true})),
      m_imagex(
          QStringLiteral("Imagex"),
          made<ImageBox>(m_picture1, {"Imagex(0)", ControlKind::Image, "", {15, 720, 75, 1095}}))
{
    setWindowTitle(QStringLiteral(" 組写真"));
    setFont(windowsFont(gothic, 9.75));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(5000);
    setOuterTwips(9900, 8010);
    m_imagex.at(0)->setStretch(true);

    m_picture1->installEventFilter(this);
    onDrop(client(), [this](QWidget*, QPointF p) { dropAt(p); });
    onDrop(m_picture1, [this](QWidget*, QPointF p) { dropAt({p.x() + m_x0, p.y() + m_y0}); });
    connect(m_timer1, &QTimer::timeout, this, &Form2::timer1Tick);
    connect(m_label1, &Label::doubleClicked, this, &Form2::editTitle);
    connect(m_text1, &QLineEdit::returnPressed, this, &Form2::finishCaptionEdit);
    connect(m_text2, &QLineEdit::returnPressed, this, &Form2::finishTitleEdit);
    load();
    // From here on the sheet's slots, captions and title follow the sheet model.
    new SheetControls(program.sheet(), *this);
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

ImageBox* Form2::loadImagex(int n)
{
    ImageBox* slot = m_imagex.load(n);
    if (!slot)
        return nullptr;
    connect(slot, &ImageBox::mousePressed, this,
            [this, n](Qt::MouseButton, QPointF p) { pressAt(p + slotPlace(n)); });
    connect(slot, &ImageBox::mouseMoved, this, [this, slot](Qt::MouseButtons buttons, QPointF p) {
        dragIfLeftButton(buttons, slot->mapToGlobal(twipsToPixels(p)).toPoint());
    });
    connect(slot, &ImageBox::doubleClicked, this, [this, n] { selectPicture(n); });
    onDrop(slot, [this, n](QWidget*, QPointF p) {
        const QPointF place = slotPlace(n);
        const float x = static_cast<float>(place.x() + p.x());
        const float y = static_cast<float>(place.y() + p.y());
        dropAt({x + m_x0, y + m_y0});
    });
    return slot;
}

Label* Form2::loadLabelx(int n)
{
    Label* caption = m_labelx.load(n);
    if (!caption)
        return nullptr;
    connect(caption, &Label::clicked, this, [this, n] {
        m_program.sheet().raise({SheetPart::Caption, n});
    });
    connect(caption, &Label::doubleClicked, this, [this, n] { editCaption(n); });
    return caption;
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (type == QEvent::MouseButtonPress && widget && widget->window() == this &&
        !widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // The press's first delivery, to the control under the pointer (not the same press
        // passed up to its parents): it ends the last press's claim to a drag, and a press
        // on the bare sheet or on a picture makes a new one (the picture's own handler
        // runs after this one).
        m_pressArmed = false;
        if (widget == m_picture1)
            pressAt(pixelsToTwips(static_cast<QMouseEvent*>(event)->position()));
    } else if (type == QEvent::MouseButtonRelease) {
        m_pressArmed = false;
    } else if (type == QEvent::MouseMove && watched == m_picture1) {
        // While a button is held the sheet gets the moves of a press on it wherever the
        // pointer goes, over pictures and captions too; moves passed up by a caption or
        // an edit box come from a press that made no claim.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        dragIfLeftButton(mouse->buttons(), mouse->globalPosition().toPoint());
    }
    return FormWindow::eventFilter(watched, event);
}

QPointF Form2::sheetPlace() const
{
    const TwipsRect sheet = twipsGeometry(m_picture1);
    return {sheet.left, sheet.top};
}

void Form2::placeSheet(QPointF leftTop)
{
    moveTwips(m_picture1, leftTop.x(), leftTop.y());
}

QPointF Form2::slotPlace(int n) const
{
    const SheetSlot* slot = m_program.sheet().slot(n);
    return slot ? slot->place.topLeft() : QPointF();
}

void Form2::pressAt(QPointF sheetPoint)
{
    const QPointF sheet = sheetPlace();
    m_x0 = sheet.x();
    m_y0 = sheet.y();
    m_x1 = sheetPoint.x();
    m_y1 = sheetPoint.y();
    m_pressArmed = true;
}

void Form2::dragIfLeftButton(Qt::MouseButtons buttons, QPoint globalPixels)
{
    // The drag always carries the whole sheet, whatever lies under the pointer, and only
    // from a press on the sheet or on a picture.
    if (buttons == Qt::LeftButton && m_pressArmed)
        m_program.drag().begin(m_picture1, globalPixels);
}

void Form2::dropAt(QPointF windowPoint)
{
    // The pressed point of the sheet ends under the drop point.
    const double left = windowPoint.x() - (m_x1 + m_x0) + m_x0;
    const double top = windowPoint.y() - (m_y1 + m_y0) + m_y0;
    placeSheetAsStep(m_program.composer().history(), *this, {left, top},
                     QStringLiteral("台紙移動"));
}

void Form2::selectPicture(int n)
{
    m_program.state().movetarget = 0;
    SheetModel& sheet = m_program.sheet();
    sheet.raise({SheetPart::Slot, n});
    sheet.raise({SheetPart::Caption, n});
    Form1& f1 = m_program.form1();
    sheet.setSelection(n);
    m_program.refreshSelection();
    f1.setWindowStateClassic(stateNormal);
    f1.show();
    m_program.previewSelection();
}

void Form2::editCaption(int n)
{
    const SheetCaption* caption = m_program.sheet().caption(n);
    if (!caption)
        return;
    moveTwips(m_text1, caption->place.x(), caption->place.y() + 350);
    m_indexn3 = static_cast<std::int16_t>(n);
    m_text1->show();
    // Edit boxes lie above the pictures and captions.
    m_text1->raise();
}

void Form2::finishCaptionEdit()
{
    if (!m_text1->text().isEmpty()) {
        // The caption may have been erased meanwhile; then the text stays for the next edit.
        bool written = false;
        m_program.composer().step(QStringLiteral("見出し編集"), [this, &written] {
            written = m_program.sheet().setCaptionText(m_indexn3, m_text1->text());
        });
        if (written)
            m_text1->clear();
    }
    m_text1->hide();
}

void Form2::editTitle()
{
    m_program.state().movetarget = 1;
    const SheetModel& sheet = m_program.sheet();
    const SheetCaption& title = sheet.title();
    moveTwips(m_text2, title.place.x(), title.place.y() + sheet.captionSize(title).height() + 40);
    m_text2->setText(title.text);
    m_text2->show();
    m_text2->raise();
}

void Form2::finishTitleEdit()
{
    if (!m_text2->text().isEmpty()) {
        m_program.composer().step(QStringLiteral("アルバム見出編集"),
                                  [this] { m_program.sheet().setTitleText(m_text2->text()); });
        m_text2->clear();
    }
    m_text2->hide();
}

void Form2::timer1Tick()
{
    placeTwips(leftTwips(), topTwips() + 400);
    m_timer1->stop();
}

} // namespace kumi
