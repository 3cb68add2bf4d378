// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/label.h"

#include "toolkit/colors.h"
#include "toolkit/geometry.h"
#include "toolkit/screen.h"

#include <QMouseEvent>

namespace kumi {

Label::Label(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // A framed QLabel would indent its text by half an "x"; the caption fills the label.
    setIndent(0);
    // Applies the default colours and the opaque back style from the member initialisers, so a new
    // label fills its background.
    applyColours();
}

void Label::setCaption(const QString& caption)
{
    // The caption also becomes the accessible name. fitToCaption runs before captionChanged, so
    // listeners already see the new size.
    setText(caption);
    setAccessibleName(caption);
    fitToCaption();
    emit captionChanged(caption);
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitToCaption();
}

// Does nothing unless auto-size is on. The width is the caption's advance in the current font and
// the height one line of that font, each plus the frame on both sides when bordered; e.g. a
// caption 80 pixels wide with a 1-pixel frame gives 82 pixels.
void Label::fitToCaption()
{
    if (!m_autoSize)
        return;
    const QFontMetrics metrics(font());
    const int frame = m_borderStyle ? 2 * frameWidth() : 0;
    const int width = metrics.horizontalAdvance(text()) + frame;
    const int height = metrics.height() + frame;
    const TwipsScale scale = screenScale();
    resizeTwips(this, scale.toTwipsX(width), scale.toTwipsY(height));
}

void Label::setBackStyle(int style)
{
    m_backStyle = style;
    applyColours();
}

void Label::setBackColour(std::uint32_t colour)
{
    m_backColour = colour;
    applyColours();
}

void Label::setForeColour(std::uint32_t colour)
{
    m_foreColour = colour;
    applyColours();
}

void Label::applyColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(m_backColour));
    pal.setColor(QPalette::WindowText, toQColor(m_foreColour));
    setPalette(pal);
    // Back style 1 fills the background with the Window colour. Any other value leaves the
    // background unfilled, so the parent shows through.
    setAutoFillBackground(m_backStyle == 1);
}

void Label::setBorderStyle(int style)
{
    m_borderStyle = style;
    // Any non-zero style gets the one-pixel box, and fitToCaption then counts the frame in the
    // size when auto-size is on.
    if (style) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    fitToCaption();
}

bool Label::setFontSize(double points)
{
    // The test is written as !(points > 0), so NaN is refused as well as zero and negatives; sizes
    // above 2048 are refused too.
    if (!(points > 0) || points > 2048)
        return false;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    return true;
}

bool Label::setFontName(const QString& family)
{
    // A name of only spaces is refused like an empty one; any other name is set as given.
    if (family.trimmed().isEmpty())
        return false;
    QFont f = font();
    f.setFamily(family);
    setFont(f);
    return true;
}

Label* Label::cloneControl(QWidget* parent) const
{
    auto* copy = new Label(parent);
    copy->hide();
    copy->setFont(font());
    copy->m_backStyle = m_backStyle;
    copy->m_backColour = m_backColour;
    copy->m_foreColour = m_foreColour;
    copy->applyColours();
    copy->setBorderStyle(m_borderStyle);
    copy->setAlignment(alignment());
    setTwipsGeometry(copy, twipsGeometry(this));
    // Auto-size is set only now, so the font and border changes above do not fit the copy to its
    // empty caption; the copy keeps the original's size.
    copy->m_autoSize = m_autoSize;
    return copy;
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Any font change, including those from setFontSize and setFontName, refits the caption when
    // auto-size is on.
    if (event->type() == QEvent::FontChange)
        fitToCaption();
}

void Label::mousePressEvent(QMouseEvent* event)
{
    // Only a left press is remembered, so a release without a matching left press emits nothing.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    // clicked needs the left button both pressed and released inside the label; moving out before
    // release cancels the click.
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
}

void Label::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace kumi
