#include "toolkit/imagebox.h"

#include "toolkit/geometry.h"
#include "toolkit/screen.h"

#include <QMouseEvent>
#include <QPainter>

namespace kumi {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void ImageBox::setPicture(const QImage& picture)
{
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

void ImageBox::takeOwnSize()
{
    if (m_picture.isNull())
        return;
    const TwipsScale scale = screenScale();
    const int border = m_borderStyle ? 2 : 0;
    resizeTwips(this, scale.toTwipsX(m_picture.width() + border),
                scale.toTwipsY(m_picture.height() + border));
}

ImageBox* ImageBox::cloneControl(QWidget* parent) const
{
    auto* copy = new ImageBox(parent);
    copy->hide();
    copy->m_stretch = m_stretch;
    copy->m_borderStyle = m_borderStyle;
    setTwipsGeometry(copy, twipsGeometry(this));
    return copy;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int border = m_borderStyle ? 1 : 0;
    const QRect inner = rect().adjusted(border, border, -border, -border);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_stretch)
            painter.drawImage(inner, m_picture);
        else
            painter.drawImage(inner.topLeft(), m_picture);
    }
    if (border) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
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
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace kumi
