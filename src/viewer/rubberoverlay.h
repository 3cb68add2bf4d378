// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

namespace kumi {

// What is drawn on the viewer's window surface: rectangle outlines with an inverting pen
// (the pixel becomes NOT(pen XOR pixel)), on top of the picture and the labels, so that
// drawing over a place twice restores it. Mouse events pass through to what lies below.
class RubberOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit RubberOverlay(QWidget* parent);

    // Adds the outline of the rectangle with corners `from` and `to`, in pixels.
    void addRectangle(QPoint from, QPoint to, const QColor& colour);
    void clear();
    int rectangleCount() const { return static_cast<int>(m_rectangles.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Outline
    {
        QRect rect;
        QColor colour;
    };
    QList<Outline> m_rectangles;
};

} // namespace kumi
