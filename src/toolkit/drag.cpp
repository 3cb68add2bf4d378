// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/drag.h"

#include "toolkit/geometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

namespace kumi {

DropEvent::DropEvent(QWidget* source, QPointF twips)
    : QEvent(eventType()), m_source(source), m_position(twips)
{
}

// The function-local static registers the type only once, on first use. Every DropEvent and every
// DropFilter therefore compare against the same id.
QEvent::Type DropEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

DragController::DragController(QObject* parent) : QObject(parent) {}

// The outline is created with no parent, so nothing else deletes it.
DragController::~DragController()
{
    delete m_outline;
}

// The source's screen rectangle is taken once, at the start. The parentless outline is made on the
// first drag and reused after that. The application-wide filter sees moves and the release
// anywhere, even outside the source's window.
void DragController::begin(QWidget* source, QPoint globalPixels)
{
    if (isDragging() || !source)
        return;
    m_source = source;
    m_startGlobal = globalPixels;
    m_startRect = QRect(source->mapToGlobal(QPoint(0, 0)), source->size());
    if (!m_outline) {
        m_outline = new QRubberBand(QRubberBand::Rectangle);
        m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_outline->setObjectName(QStringLiteral("dragOutline"));
    }
    m_outline->setGeometry(m_startRect);
    m_outline->show();
    qApp->installEventFilter(this);
}

QRect DragController::outlineGeometry() const
{
    return isDragging() && m_outline ? m_outline->geometry() : QRect();
}

// The outline keeps the source's size and moves by the pointer's offset. For example, a start at
// (100,100) with the rectangle at (40,60), then the pointer at (130,90), moves the rectangle to
// (70,50).
void DragController::moveOutline(QPoint globalPixels)
{
    if (m_outline)
        m_outline->setGeometry(m_startRect.translated(globalPixels - m_startGlobal));
}

void DragController::cancel()
{
    qApp->removeEventFilter(this);
    m_source = nullptr;
    if (m_outline)
        m_outline->hide();
}

// The source is saved first because cancel clears m_source. Cancel also removes the filter and
// hides the outline before the widget under the pointer is looked up and sent the drop.
void DragController::dropAt(QPoint globalPixels)
{
    QWidget* source = m_source;
    cancel();
    QWidget* target = QApplication::widgetAt(globalPixels);
    // A minimized window is not under the pointer, whatever the platform says.
    if (!target || target->window()->isMinimized())
        return;
    const QPointF local = target->mapFromGlobal(QPointF(globalPixels));
    // The point is converted to the target's own coordinates, then to twips. sendEvent delivers it
    // at once to the target alone.
    DropEvent drop(source, pixelsToTwips(local));
    QCoreApplication::sendEvent(target, &drop);
}

// Only widget events are handled, so the copy of a mouse event that reaches the QWindow is not
// acted on twice. Moves pass through to the widgets, while the release is swallowed.
bool DragController::eventFilter(QObject* watched, QEvent* event)
{
    if (!isDragging() || !watched->isWidgetType())
        return false;
    if (event->type() == QEvent::MouseMove) {
        moveOutline(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        dropAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true; // the drag took the release
    }
    return false;
}

namespace {
// The filter is parented to the target, so it dies with the target. It returns true, so the
// target's own event handling never sees the drop.
class DropFilter : public QObject
{
public:
    DropFilter(QWidget* target, std::function<void(QWidget*, QPointF)> handler)
        : QObject(target), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != DropEvent::eventType() || watched != parent())
            return false;
        const auto* drop = static_cast<DropEvent*>(event);
        m_handler(drop->source(), drop->position());
        return true;
    }

private:
    std::function<void(QWidget*, QPointF)> m_handler;
};
} // namespace

// Each call adds one more filter. With two calls on one target, the most recently installed filter
// runs first and swallows the drop, so the earlier handler is never called.
void onDrop(QWidget* target, std::function<void(QWidget* source, QPointF twips)> handler)
{
    target->installEventFilter(new DropFilter(target, std::move(handler)));
}

} // namespace kumi
