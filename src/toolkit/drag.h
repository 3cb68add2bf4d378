// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QRubberBand;
class QWidget;

namespace kumi {

// Delivered to the widget under the pointer when a drag ends: the dragged control and the
// drop point in the receiver's coordinates, in twips. It does not travel to parents.
class DropEvent : public QEvent
{
public:
    DropEvent(QWidget* source, QPointF twips);
    static QEvent::Type eventType();

    QWidget* source() const { return m_source; }
    QPointF position() const { return m_position; }

private:
    QWidget* m_source;
    QPointF m_position;
};

// Dragging in the manner of the classic toolkit: an outline of the dragged control follows
// the pointer, the control itself stays put, and the release drops it on whatever lies
// under the pointer.
class DragController : public QObject
{
    Q_OBJECT
public:
    explicit DragController(QObject* parent = nullptr);
    ~DragController() override;

    // Begins dragging `source`; `globalPixels` is where the pointer is now. A begin while
    // a drag is going on changes nothing.
    void begin(QWidget* source, QPoint globalPixels);
    bool isDragging() const { return !m_source.isNull(); }
    QWidget* source() const { return m_source; }
    // The outline's rectangle on the screen, in pixels (empty when not dragging).
    QRect outlineGeometry() const;

    // Ends the drag and drops on the widget under `globalPixels`.
    void dropAt(QPoint globalPixels);
    // Ends the drag without a drop.
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveOutline(QPoint globalPixels);

    QPointer<QWidget> m_source;
    QPoint m_startGlobal;
    QRect m_startRect;
    QRubberBand* m_outline = nullptr;
};

// Calls `handler` with each drop on `target` (source, point in twips).
void onDrop(QWidget* target, std::function<void(QWidget* source, QPointF twips)> handler);

} // namespace kumi
