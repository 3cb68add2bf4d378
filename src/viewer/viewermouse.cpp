// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/viewermouse.h"

#include "app/form1.h"
#include "app/program.h"
#include "toolkit/drag.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/value.h"
#include "viewer/form3.h"
#include "viewer/rubberoverlay.h"
#include "viewer/steppicture.h"
#include "viewer/stepping.h"

#include <QMouseEvent>

#include <cmath>

namespace kumi {

namespace {

// Left gives a forward step and right a backward one; any other button gives 0, which both callers
// test so that nothing steps.
int directionOf(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        return stepForward;
    if (button == Qt::RightButton)
        return stepBackward;
    return 0;
}

const QString shownText = QStringLiteral("【表示中】");

} // namespace

// Presses, moves and releases on the picture arrive as its signals, while presses on the bare
// client surface arrive through eventFilter; a drop on either surface counts only when the picture
// itself was dragged.
ViewerMouse::ViewerMouse(Program& program, Form3& form) : m_program(program), m_form(form)
{
    ImageBox* picture = form.image1();
    connect(picture, &ImageBox::mousePressed, this, &ViewerMouse::pressOnPicture);
    connect(picture, &ImageBox::mouseMoved, this, &ViewerMouse::moveOverPicture);
    connect(picture, &ImageBox::mouseReleased, this, &ViewerMouse::releaseOnPicture);
    form.client()->installEventFilter(this);
    // Only the picture is ever dragged here; a drop of anything else moves nothing.
    onDrop(form.client(), [this, picture](QWidget* source, QPointF twips) {
        if (source == picture)
            dropOnWindow(twips);
    });
    onDrop(picture, [this, picture](QWidget* source, QPointF twips) {
        if (source == picture)
            dropOnPicture(twips);
    });
}

bool ViewerMouse::eventFilter(QObject* watched, QEvent* event)
{
    // Anything but a button press on the client surface passes on untouched.
    if (watched != m_form.client() || event->type() != QEvent::MouseButtonPress)
        return false;
    // A press on a label reaches the window too; only the bare surface steps.
    const auto* press = static_cast<QMouseEvent*>(event);
    if (m_form.client()->childAt(press->position().toPoint()))
        return false;
    pressOnWindow(press->button(), pixelsToTwips(press->position()));
    // Returning true consumes the press, so the client widget never sees a press that stepped.
    return true;
}

void ViewerMouse::pressOnWindow(Qt::MouseButton button, QPointF twips)
{
    // The window press point goes into the same fields a release on the picture writes; stepping
    // here needs no release.
    m_xf1 = twips.x();
    m_yf1 = twips.y();
    if (const int direction = directionOf(button))
        steppicture(m_program, direction);
}

void ViewerMouse::pressOnPicture(Qt::MouseButton, QPointF twips)
{
    m_form.pressXLabel()->setCaption(QStringLiteral("x1 / ") + numberText(twips.x()));
    m_form.pressYLabel()->setCaption(QStringLiteral("y1 / ") + numberText(twips.y()));
    // The picture's top-left and the press point within it are kept for the two drops, which place
    // the picture so that the grabbed point lands under the drop.
    const TwipsRect picture = twipsGeometry(m_form.image1());
    m_x0 = picture.left;
    m_y0 = picture.top;
    m_x1 = twips.x();
    m_y1 = twips.y();
}

void ViewerMouse::moveOverPicture(Qt::MouseButtons buttons, QPointF twips)
{
    m_form.pointerXLabel()->setCaption(QStringLiteral("x / ") + numberText(twips.x()));
    m_form.pointerYLabel()->setCaption(QStringLiteral("y / ") + numberText(twips.y()));
    ImageBox* picture = m_form.image1();
    // The buttons are compared whole, so a move with both buttons held, or with none, falls to the
    // last branch and clears the flag.
    if (buttons == Qt::LeftButton) {
        m_dragflag = 1;
        m_form.actionLabel()->setCaption(
            QStringLiteral("【移動中（モード番号%1）】").arg(m_dragflag));
        m_form.numberLabel()->hide();
        const QPointF pixels = twipsToPixels(twips);
        m_program.drag().begin(picture, picture->mapToGlobal(pixels.toPoint()));
    } else if (buttons == Qt::RightButton) {
        m_dragflag = 2;
        m_form.actionLabel()->setCaption(
            QStringLiteral("【拡大縮小中（モード番号%1）】").arg(m_dragflag));
        const TwipsRect place = twipsGeometry(picture);
        m_x0 = place.left;
        m_y0 = place.top;
        const QPointF corner = twipsToPixels({m_x0, m_y0});
        // Move points are relative to the picture, so adding its top-left gives the pointer on the
        // form: a picture at (1000, 500) with the pointer at (300, 200) draws the frame from
        // (1000, 500) to (1300, 700) twips.
        const QPointF pointer = twipsToPixels({m_x0 + twips.x(), m_y0 + twips.y()});
        m_form.overlay()->addRectangle(corner.toPoint(), pointer.toPoint(), QColor(160, 150, 160));
    } else {
        m_dragflag = 0;
    }
}

void ViewerMouse::releaseOnPicture(Qt::MouseButton button, QPointF twips)
{
    if (m_dragflag == 2) {
        applyFreeSize(twips);
        return;
    }
    if (m_dragflag != 0)
        return;
    m_xf1 = twips.x();
    m_yf1 = twips.y();
    // A release steps only at the exact press point, so any shift between press and release
    // cancels the click.
    if (m_xf1 != m_x1 || m_yf1 != m_y1)
        return;
    if (const int direction = directionOf(button))
        steppicture(m_program, direction);
}

void ViewerMouse::applyFreeSize(QPointF twips)
{
    m_form.actionLabel()->setCaption(shownText);
    // The release point within the picture becomes the new size, as distances from the top-left
    // corner: a release at (-2400, 1800) gives 2400 by 1800.
    const double width = std::abs(twips.x());
    const double height = std::abs(twips.y());
    // A release on the picture's left or top edge would leave it without a side and the
    // free-size frame without a shape: the picture keeps its size then.
    if (width < 1 || height < 1) {
        m_form.clearDrawing();
        return;
    }
    m_form.hidePicture();
    resizeTwips(m_form.image1(), width, height);
    SharedState& s = m_program.state();
    // The size is stored in the shared state as well as given to the picture.
    s.scrw = Value(width);
    s.scrh = Value(height);
    m_form.setFreeSizeGiven(true);
    m_form.clearDrawing();
    m_form.showPicture();
}

void ViewerMouse::dropOnWindow(QPointF twips)
{
    // m_x0 + m_x1 is the press point on the form: a picture at 1000 grabbed at 200 and dropped at
    // 3000 gets left 1000 + (3000 - 1200) = 2800, which puts the grabbed point at 3000.
    movePictureTo(m_x0 + (twips.x() - (m_x0 + m_x1)), m_y0 + (twips.y() - (m_y0 + m_y1)));
}

void ViewerMouse::dropOnPicture(QPointF twips)
{
    // Here the drop point is within the picture, so the move is its distance from the press point:
    // grabbed at 200 and dropped at 500, the picture moves 300 to the right.
    movePictureTo(m_x0 + twips.x() - m_x1, m_y0 + twips.y() - m_y1);
}

void ViewerMouse::movePictureTo(double left, double top)
{
    m_form.actionLabel()->setCaption(shownText);
    moveTwips(m_form.image1(), left, top);
    m_form.placeLabel3();
    // The number label, hidden when the left drag began, comes back only when the notes menu has
    // item 1 or 2 checked.
    const int notes = m_program.form1().viewerNotesMenu().checkedIndex();
    if (notes == 1 || notes == 2)
        m_form.numberLabel()->show();
}

} // namespace kumi
