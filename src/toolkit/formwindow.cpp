// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/formwindow.h"

#include "toolkit/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWindow>

namespace kumi {

// Any key other than these gives 0. Return and Enter both map to keyEnter, although eventFilter
// emits only F1, F2 and Escape.
int classicKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F1:
        return keyF1;
    case Qt::Key_F2:
        return keyF2;
    case Qt::Key_Escape:
        return keyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keyEnter;
    default:
        return 0;
    }
}

// Sizable keeps Qt's default decorations. Fixed uses CustomizeWindowHint to turn those off and
// then asks for a title, system menu, close and minimize buttons only, so it has no maximize
// button. The application-wide filter feeds the key preview and is removed in the destructor.
FormWindow::FormWindow(const QString& name, Border border, QWidget* parent)
    : QWidget(parent, Qt::Window), m_border(border), m_client(new QWidget(this))
{
    setObjectName(name);
    m_client->setObjectName(name + QStringLiteral("_client"));
    Qt::WindowFlags flags = Qt::Window;
    if (border == Border::None) {
        flags |= Qt::FramelessWindowHint;
    } else if (border == Border::Fixed) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    }
    setWindowFlags(flags);
    qApp->installEventFilter(this);
}

FormWindow::~FormWindow()
{
    qApp->removeEventFilter(this);
}

// The bar is created on first use. It is kept inside the window rather than native, so its height
// counts in menuHeight and layoutClient places it above the client area.
QMenuBar* FormWindow::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        layoutClient();
    }
    return m_menuBar;
}

// `before` is measured before menuBar() may create the first line. With no bars yet, `grown`
// therefore covers both lines. Fixed and borderless windows need setFixedSize, since a plain
// resize cannot change a fixed size.
QMenuBar* FormWindow::menuBarSecondLine()
{
    if (!m_menuBarSecondLine) {
        const int before = menuHeight();
        m_menuBarSecondLine = new QMenuBar(this);
        m_menuBarSecondLine->setNativeMenuBar(false);
        m_menuBarSecondLine->setFont(menuBar()->font());
        // The client area keeps its size: the window grows by the new line.
        const int grown = menuHeight() - before;
        if (grown > 0) {
            if (m_border == Border::Sizable)
                resize(width(), height() + grown);
            else
                setFixedSize(width(), height() + grown);
        }
        layoutClient();
    }
    return m_menuBarSecondLine;
}

int FormWindow::menuHeight() const
{
    int height = 0;
    for (const QMenuBar* bar : {m_menuBar, m_menuBarSecondLine})
        if (bar)
            height += bar->sizeHint().height();
    return height;
}

// The allowance is a fixed 7 by 30 pixels for the frame and caption, whatever the real decorations
// measure. Borderless windows have none.
QSize FormWindow::frameAllowance() const
{
    return m_border == Border::None ? QSize(0, 0) : QSize(7, 30);
}

// The widget's size is the outer size in pixels minus the allowance, at least 1. For example, at
// 15 twips a pixel, 4800 by 3600 twips gives 320 by 240, so the widget becomes 313 by 210. The
// twips asked for are stored so they can be read back exactly.
void FormWindow::setOuterTwips(double width, double height)
{
    const TwipsScale scale = screenScale();
    const QSize allowance = frameAllowance();
    const QSize size(std::max(1, scale.toPixelsX(width) - allowance.width()),
                     std::max(1, scale.toPixelsY(height) - allowance.height()));
    setProperty("kumiOuterTwips", QSizeF(width, height));
    if (m_border == Border::Sizable)
        resize(size);
    else
        setFixedSize(size);
    // A hidden window gets its resize event only when shown; the client area follows now.
    layoutClient();
}

// The pixel frame allowance and menu height are converted to twips and added, so the client area
// left after setOuterTwips subtracts them is the size asked for.
void FormWindow::setClientAreaTwips(double width, double height)
{
    const TwipsScale scale = screenScale();
    const QSize frame = frameAllowance();
    const int menu = menuHeight();
    setOuterTwips(width + scale.toTwipsX(frame.width()),
                  height + scale.toTwipsY(frame.height() + menu));
}

// The stored twips are returned only while they still convert to the current pixel width. A set
// followed by a get then returns the same number, and a user's resize falls back to converting the
// pixels.
double FormWindow::outerWidthTwips() const
{
    const TwipsScale scale = screenScale();
    const QSizeF stored = property("kumiOuterTwips").toSizeF();
    const int pixels = width() + frameAllowance().width();
    if (stored.isValid() && scale.toPixelsX(stored.width()) == pixels)
        return stored.width();
    return scale.toTwipsX(pixels);
}

double FormWindow::outerHeightTwips() const
{
    const TwipsScale scale = screenScale();
    const QSizeF stored = property("kumiOuterTwips").toSizeF();
    const int pixels = height() + frameAllowance().height();
    if (stored.isValid() && scale.toPixelsY(stored.height()) == pixels)
        return stored.height();
    return scale.toTwipsY(pixels);
}

void FormWindow::placeTwips(double left, double top)
{
    const TwipsScale scale = screenScale();
    move(scale.toPixelsX(left), scale.toPixelsY(top));
}

double FormWindow::leftTwips() const
{
    return screenScale().toTwipsX(x());
}
double FormWindow::topTwips() const
{
    return screenScale().toTwipsY(y());
}

// Only the minimized and maximized bits are cleared, so other state bits are kept. Any value other
// than stateMinimized or stateMaximized gives a normal window.
void FormWindow::setWindowStateClassic(int state)
{
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == stateMinimized)
        states |= Qt::WindowMinimized;
    else if (state == stateMaximized)
        states |= Qt::WindowMaximized;
    setWindowState(states);
}

int FormWindow::windowStateClassic() const
{
    if (windowState() & Qt::WindowMinimized)
        return stateMinimized;
    if (windowState() & Qt::WindowMaximized)
        return stateMaximized;
    return stateNormal;
}

void FormWindow::bringToFront()
{
    raise();
    activateWindow();
}

// The bars are stacked from the top at their hinted heights, and the client area takes the rest.
// Its height is clamped to 0 when the menus are taller than the window.
void FormWindow::layoutClient()
{
    int top = 0;
    for (QMenuBar* bar : {m_menuBar, m_menuBarSecondLine}) {
        if (!bar)
            continue;
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, top, width(), height);
        top += height;
    }
    m_client->setGeometry(0, top, width(), std::max(0, height() - top));
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutClient();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: every key press reaches the window's own QWindow once, before the
    // window hands it to the control that has the focus and, if that control ignores it,
    // to the control's parents.
    if (event->type() == QEvent::KeyPress && watched && watched == windowHandle()) {
        // Returning false never swallows the key, so the focused control still gets it.
        // windowHandle() is null until the window exists natively, and then nothing matches.
        const int code = classicKeyCode(static_cast<QKeyEvent*>(event)->key());
        if (code == keyF1 || code == keyF2 || code == keyEscape)
            emit keyDown(code);
    }
    return false;
}

// The optional m_mayClose callback can veto a close. closing is emitted only when the close goes
// ahead.
void FormWindow::closeEvent(QCloseEvent* event)
{
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
}

} // namespace kumi
