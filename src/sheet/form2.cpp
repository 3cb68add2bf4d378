// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/form2.h"

#include "app/form1.h"
#include "app/program.h"
#include "layout/composer.h"
#include "sheet/picturemenu.h"
#include "sheet/sheetcanvas.h"
#include "sheet/sheetdesign.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetplacestep.h"
#include "sheet/sheetview.h"
#include "toolkit/controltable.h"
#include "toolkit/drag.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"
#include "toolkit/units.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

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
      m_timer1(new QTimer(this)), m_picture1(new SheetCanvas(program.sheet(), client())),
      m_text2(made<QLineEdit>(
          m_picture1,
          {"Text2", ControlKind::TextBox, "", {1320, 2280, 3855, 495}, gothic, 15.75, true})),
      m_text1(
          made<QLineEdit>(m_picture1, {"Text1", ControlKind::TextBox, "", {600, 480, 2055, 285}})),
      m_pictureMenu(new PictureMenu(program, *client()))
{
    m_view = new SheetView(*m_picture1, *client());
    setWindowTitle(QStringLiteral(" 組写真"));
    setFont(windowsFont(gothic, 9.75));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(5000);
    setOuterTwips(9900, 8010);
    moveTwips(m_picture1, 0, 120);

    onDrop(client(), [this](QWidget*, QPointF p) { dropAt(p); });
    onDrop(m_picture1, [this](QWidget*, QPointF p) {
        // A caption or the title takes no drop; the sheet and its pictures do.
        const std::optional<SheetItem> under = m_picture1->itemAt(twipsToPixels(p));
        if (!under || under->part == SheetPart::Slot)
            dropAt({p.x() + m_x0, p.y() + m_y0});
    });
    connect(m_timer1, &QTimer::timeout, this, &Form2::timer1Tick);
    connect(m_text1, &QLineEdit::returnPressed, this, &Form2::finishCaptionEdit);
    connect(m_text2, &QLineEdit::returnPressed, this, &Form2::finishTitleEdit);
    load();
    addViewKeys();
}

void Form2::addViewKeys()
{
    const auto anchor = [this] {
        const QPoint pointer = client()->mapFromGlobal(QCursor::pos());
        return client()->rect().contains(pointer) ? pointer : client()->rect().center();
    };
    const auto add = [this](const char* name, QList<QKeySequence> keys, auto handler) {
        auto* item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcuts(keys);
        connect(item, &QAction::triggered, this, handler);
        addAction(item);
    };
    add("zoomInKey",
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
        [this, anchor] { m_view->zoomIn(anchor()); });
    add("zoomOutKey", {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        [this, anchor] { m_view->zoomOut(anchor()); });
    add("actualSizeKey", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { m_view->actualSize(); });
    add("fitKey", {QKeySequence(Qt::CTRL | Qt::Key_9)}, [this] { m_view->fitWhole(); });
    add("pageUpKey", {QKeySequence(Qt::Key_PageUp)}, [this] {
        m_view->scrollBy({0, -client()->height()});
    });
    add("pageDownKey", {QKeySequence(Qt::Key_PageDown)}, [this] {
        m_view->scrollBy({0, client()->height()});
    });
    add("homeKey", {QKeySequence(Qt::Key_Home)}, [this] { m_view->scrollToTop(); });
    add("endKey", {QKeySequence(Qt::Key_End)}, [this] { m_view->scrollToBottom(); });
}

void Form2::load()
{
    // A sheet still in the model from an earlier window is emptied; the sheet starts in
    // the window's design, its title hidden and centred on the window.
    SheetModel& sheet = m_program.sheet();
    sheet.setScale(screenScale());
    designSheet(sheet, m_picture1->palette().color(QPalette::Window));
    sheet.setSize({5295, 3015});
    m_text2->hide();
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && m_view->take(watched, event))
        return true;
    const QEvent::Type type = event->type();
    auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (type == QEvent::MouseButtonPress && widget && widget->window() == this &&
        !widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // The press's first delivery, to the control under the pointer (not the same press
        // passed up to its parents): it ends the last press's claim to a drag, and a press
        // on the bare sheet or on a picture makes a new one.
        m_pressArmed = false;
        m_pressedCaption = 0;
        m_rightPressedPicture = 0;
        if (widget == m_picture1)
            sheetPress(*static_cast<QMouseEvent*>(event));
    } else if (type == QEvent::MouseButtonRelease) {
        if (watched == m_picture1)
            sheetRelease(*static_cast<QMouseEvent*>(event));
        m_pressArmed = false;
    } else if (type == QEvent::MouseButtonDblClick && watched == m_picture1) {
        sheetDoubleClick(*static_cast<QMouseEvent*>(event));
    } else if (type == QEvent::MouseMove && watched == m_picture1) {
        // While a button is held the sheet gets the moves of a press on it wherever the
        // pointer goes, over pictures and captions too.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        dragIfLeftButton(mouse->buttons(), mouse->globalPosition().toPoint());
    }
    return FormWindow::eventFilter(watched, event);
}

void Form2::sheetPress(const QMouseEvent& event)
{
    const std::optional<SheetItem> under = m_picture1->itemAt(event.position());
    if (!under || under->part == SheetPart::Slot)
        pressAt(pixelsToTwips(event.position()));
    else if (under->part == SheetPart::Caption && event.button() == Qt::LeftButton)
        m_pressedCaption = under->number;
    if (under && under->part == SheetPart::Slot && event.button() == Qt::RightButton)
        m_rightPressedPicture = under->number;
}

void Form2::sheetRelease(const QMouseEvent& event)
{
    // A right click on a picture opens its menu: pressed and released on it.
    const int rightPressed = std::exchange(m_rightPressedPicture, 0);
    if (rightPressed && event.button() == Qt::RightButton) {
        const std::optional<SheetItem> under = m_picture1->itemAt(event.position());
        if (under && *under == SheetItem{SheetPart::Slot, rightPressed})
            m_pictureMenu->popup(rightPressed, event.globalPosition().toPoint());
        return;
    }
    // A click on a caption brings it to the front: pressed and released on it.
    const int pressed = std::exchange(m_pressedCaption, 0);
    if (pressed && event.button() == Qt::LeftButton &&
        m_picture1->itemGeometry({SheetPart::Caption, pressed})
            .contains(event.position().toPoint()))
        m_program.sheet().raise({SheetPart::Caption, pressed});
}

void Form2::sheetDoubleClick(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    const std::optional<SheetItem> under = m_picture1->itemAt(event.position());
    if (!under)
        return;
    switch (under->part) {
    case SheetPart::Slot:
        selectPicture(under->number);
        return;
    case SheetPart::Caption:
        editCaption(under->number);
        return;
    case SheetPart::Title:
        editTitle();
        return;
    }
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
    // Under the caption's place in the view, as far below it as at any zoom.
    const double zoom = m_picture1->zoom();
    moveTwips(m_text1, caption->place.x() * zoom, caption->place.y() * zoom + 350);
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
    const double zoom = m_picture1->zoom();
    moveTwips(m_text2, title.place.x() * zoom,
              (title.place.y() + sheet.captionSize(title).height()) * zoom + 40);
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
