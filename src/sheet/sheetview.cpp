// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetview.h"

#include "sheet/sheetcanvas.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kumi {

namespace {

// Beyond the sheet's edge the view goes no further than this, in pixels.
constexpr int margin = 8;
// A zoom step: four steps double the size.
const double zoomStep = std::pow(2.0, 0.25);
// One notch of the wheel, in pixels.
constexpr int wheelStep = 60;

// Held between `low` and `high`, whichever way round they are.
int within(int value, int a, int b)
{
    // The range may come reversed: when the sheet is wider than the room, the upper bound goes
    // negative, so within(20, 8, -200) holds 20 to 8.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

// The label and menu are children of `client` and so lie over its area; the timer belongs to the
// view, and the view to the canvas.
SheetView::SheetView(SheetCanvas& canvas, QWidget& client)
    : QObject(&canvas), m_canvas(canvas), m_client(client), m_indicator(new QLabel(&client)),
      m_indicatorTimer(new QTimer(this)), m_menu(new QMenu(&client))
{
    m_indicator->setObjectName(QStringLiteral("zoomIndicator"));
    m_indicator->setAutoFillBackground(true);
    m_indicator->setMargin(4);
    m_indicator->hide();
    // Each start in showZoom restarts the single count, so the label hides two seconds after the
    // last zoom change.
    m_indicatorTimer->setSingleShot(true);
    m_indicatorTimer->setInterval(2000);
    connect(m_indicatorTimer, &QTimer::timeout, m_indicator, &QWidget::hide);

    m_menu->setObjectName(QStringLiteral("viewMenu"));
    // The items belong to the view (they act on it, as its keys do); the menu only shows them.
    const auto add = [this](const char* name, const QString& text, auto handler) {
        auto* item = new QAction(text, this);
        m_menu->addAction(item);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
    };
    // The menu zooms about `m_menuAnchor`, the point of the window's area where the right click
    // was released.
    add("zoomInItem", QStringLiteral("拡大"), [this] { zoomIn(m_menuAnchor); });
    add("zoomOutItem", QStringLiteral("縮小"), [this] { zoomOut(m_menuAnchor); });
    add("fitItem", QStringLiteral("全体表示"), [this] { fitWhole(); });
    add("actualSizeItem", QStringLiteral("100%表示"), [this] { actualSize(); });
}

double SheetView::fittingZoom() const
{
    const QSize whole = m_canvas.renderer().pixelSize();
    // A sheet with no size has nothing to fit, so zoom 1 is used.
    if (whole.isEmpty())
        return 1;
    const QSize room = m_client.size() - QSize(2 * margin, 2 * margin);
    // Example: a client of 800×600 and a sheet of 1000×400 leave a room of 784×584, so fit =
    // min(0.784, 1.46) = 0.784.
    const double fit =
        std::min(double(room.width()) / whole.width(), double(room.height()) / whole.height());
    return std::clamp(fit, 0.01, 1.0);
}

QPoint SheetView::centre() const
{
    return m_client.rect().center();
}

void SheetView::zoomAbout(double zoom, QPoint anchor)
{
    // The fitting zoom is the floor, so zooming out stops where the whole sheet fits.
    const double next = std::clamp(zoom, fittingZoom(), largest);
    const double was = m_canvas.zoom();
    if (next != was) {
        // The sheet's point under the anchor stays under it.
        const QPointF onSheet = QPointF(anchor - m_canvas.pos()) / was;
        m_canvas.setZoom(next);
        // The place is bounded, so near an edge the anchored point can slide away from the
        // pointer.
        place((QPointF(anchor) - onSheet * next).toPoint(), true);
    }
    // The indicator shows even when the zoom stayed at a limit.
    showZoom();
}

void SheetView::zoomIn(QPoint anchor)
{
    zoomAbout(m_canvas.zoom() * zoomStep, anchor);
}

void SheetView::zoomOut(QPoint anchor)
{
    zoomAbout(m_canvas.zoom() / zoomStep, anchor);
}

void SheetView::actualSize()
{
    zoomAbout(1, centre());
}

void SheetView::fitWhole()
{
    m_canvas.setZoom(fittingZoom());
    place({margin, margin}, true);
    showZoom();
}

void SheetView::place(QPoint topLeft, bool bounded)
{
    if (bounded) {
        const QSize room = m_client.size();
        const QSize sheet = m_canvas.size();
        // The top left lies between the margin and room minus sheet minus margin: a larger sheet
        // can move until its far edge is a margin inside the window, and a smaller one sits
        // anywhere with a margin around it.
        topLeft.setX(within(topLeft.x(), margin, room.width() - sheet.width() - margin));
        topLeft.setY(within(topLeft.y(), margin, room.height() - sheet.height() - margin));
    }
    m_canvas.move(topLeft);
}

void SheetView::scrollBy(QPoint pixels)
{
    const QPoint was = m_canvas.pos();
    QPoint next = was - pixels;
    // A sheet already beyond the bounds (dragged there) is not pulled back by a scroll the
    // other way.
    const QSize room = m_client.size();
    const QSize sheet = m_canvas.size();
    const auto bound = [](int from, int to, int a, int b) {
        const int held = within(to, a, b);
        if (held == to)
            return to;
        // Outside the range the move only goes toward it: with the range -200..8 and the canvas
        // dragged to 50, a scroll to 110 stays at 50, while a scroll to 20 lands on 8.
        return to > from ? std::max(from, held) : std::min(from, held);
    };
    next.setX(bound(was.x(), next.x(), margin, room.width() - sheet.width() - margin));
    next.setY(bound(was.y(), next.y(), margin, room.height() - sheet.height() - margin));
    m_canvas.move(next);
}

void SheetView::scrollToTop()
{
    m_canvas.move(m_canvas.x(), margin);
}

void SheetView::scrollToBottom()
{
    const int bottom = m_client.height() - m_canvas.height() - margin;
    // The smaller of the two keeps a sheet shorter than the window at the top margin: with a
    // client of 600 and a canvas of 400, bottom is 192 and y becomes 8.
    m_canvas.move(m_canvas.x(), std::min(margin, bottom));
}

void SheetView::showZoom()
{
    // Example: a zoom of 0.784 shows as "78%".
    m_indicator->setText(QStringLiteral("%1%").arg(std::lround(m_canvas.zoom() * 100)));
    m_indicator->adjustSize();
    m_indicator->move(m_client.width() - m_indicator->width() - margin,
                      m_client.height() - m_indicator->height() - margin);
    m_indicator->show();
    // Raising keeps the label above the canvas, its sibling in the client.
    m_indicator->raise();
    m_indicatorTimer->start();
}

bool SheetView::take(QObject* watched, QEvent* event)
{
    if (watched != &m_canvas && watched != &m_client)
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = widget->mapTo(&m_client, wheel->position().toPoint());
        const QPoint angle = wheel->angleDelta();
        // 120 units make one notch; the integer division turns a smaller high-resolution delta
        // into zero notches, which scrolls nothing.
        const int notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120;
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (angle.y() > 0)
                zoomIn(at);
            else if (angle.y() < 0)
                zoomOut(at);
        } else if ((wheel->modifiers() & Qt::ShiftModifier) || angle.y() == 0) {
            // A positive angle (wheel away from the user) gives negative pixels, so scrollBy moves
            // the canvas toward its top.
            scrollBy({-notches * wheelStep, 0});
        } else {
            scrollBy({0, -notches * wheelStep});
        }
        // Every wheel event is taken, even one of zero notches, so it never reaches another
        // handler.
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        fitWhole();
        return true;
    }
    case QEvent::MouseButtonPress: {
        // The press's first delivery, to the canvas (not the same press passed up to the
        // window's area).
        if (watched != &m_canvas)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is only noted, so that the menu opens on the release; the canvas still
        // receives the press.
        m_rightPressedBare = mouse->button() == Qt::RightButton && watched == &m_canvas &&
                             !m_canvas.itemAt(mouse->position());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton || watched != &m_canvas || !m_rightPressedBare)
            return false;
        m_rightPressedBare = false;
        // The menu opens only if the release also falls on the bare sheet inside the canvas.
        if (m_canvas.itemAt(mouse->position()) ||
            !m_canvas.rect().contains(mouse->position().toPoint()))
            return false;
        // The anchor is kept in the window's area, the coordinates zoomAbout takes.
        m_menuAnchor = m_canvas.mapTo(&m_client, mouse->position().toPoint());
        m_menu->popup(mouse->globalPosition().toPoint());
        return true;
    }
    default:
        return false;
    }
}

} // namespace kumi
