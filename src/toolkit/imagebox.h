// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace kumi {

// An image control: shows a picture stretched to the control or at the picture's own
// size, with an optional single-line border. Mouse positions are reported in twips
// relative to the control.
class ImageBox : public QWidget
{
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void clearPicture() { setPicture(QImage()); }

    // Stretch off: the control takes the picture's own size.
    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }

    // 0 none, 1 single line.
    void setBorderStyle(int style);
    int borderStyle() const { return m_borderStyle; }

    // A hidden copy of this control (place, size, border, stretch), for control arrays.
    ImageBox* cloneControl(QWidget* parent) const;

signals:
    void mousePressed(Qt::MouseButton button, QPointF twips);
    void mouseMoved(Qt::MouseButtons buttons, QPointF twips);
    void mouseReleased(Qt::MouseButton button, QPointF twips);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void takeOwnSize();

    QImage m_picture;
    bool m_stretch = false;
    int m_borderStyle = 0;
};

} // namespace kumi
