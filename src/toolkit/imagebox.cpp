// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/imagebox.h"

#include "picture/pixelframe.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"

#include <QMouseEvent>
#include <QPainter>

namespace kumi {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent)
{
    // With tracking on, mouseMoved is emitted while no button is held, not only during drags.
    setMouseTracking(true);
}

void ImageBox::setPicture(const QImage& picture)
{
    // With stretch off, the control resizes to the new picture. With stretch on, it keeps its size
    // and the picture is scaled into it when painted.
    m_picture = picture;
    if (!m_stretch)
        takeOwnSize();
    update();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    if (!m_stretch)
        takeOwnSize();
    update();
}

void ImageBox::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

// A null picture leaves the size unchanged. Otherwise the size is the picture's size plus 2 pixels
// when bordered, one per side as painted; e.g. a 100x50 picture with a border gives 102x52 pixels,
// converted to twips.
void ImageBox::takeOwnSize()
{
    if (m_picture.isNull())
        return;
    const TwipsScale scale = screenScale();
    const int border = m_borderStyle ? 2 : 0;
    // A picture made at device pixels is drawn at its size in pixels.
    const QSizeF own = m_picture.deviceIndependentSize();
    resizeTwips(this, scale.toTwipsX(own.width() + border), scale.toTwipsY(own.height() + border));
}

ImageBox* ImageBox::cloneControl(QWidget* parent) const
{
    auto* copy = new ImageBox(parent);
    // The copy starts hidden and without the picture; only place, size, stretch and border are
    // carried over.
    copy->hide();
    copy->m_stretch = m_stretch;
    copy->m_borderStyle = m_borderStyle;
    setTwipsGeometry(copy, twipsGeometry(this));
    return copy;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The one-pixel frame is drawn on the outer edge, so the picture goes inside a rectangle one
    // pixel smaller on each side.
    const int border = m_borderStyle ? 1 : 0;
    const QRect inner = rect().adjusted(border, border, -border, -border);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_stretch)
            painter.drawImage(inner, m_picture);
        else
            painter.drawImage(inner.topLeft(), m_picture);
    }
    if (border)
        drawPixelFrame(painter, rect(), Qt::black);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    // Positions are converted from the control's pixel coordinates to twips with the primary
    // screen's scale.
    emit mousePressed(event->button(), pixelsToTwips(event->position()));
}

void ImageBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->buttons(), pixelsToTwips(event->position()));
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), pixelsToTwips(event->position()));
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double click emits doubleClicked.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace kumi
