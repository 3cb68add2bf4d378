// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>

namespace kumi {

class Form3;
class Program;

// The mouse in the single-picture window: a press on the window steps, a click on the
// picture steps, a left drag moves the picture and a right drag gives it a free size that
// also becomes the frame of the free-size display mode.
class ViewerMouse : public QObject
{
    Q_OBJECT
public:
    ViewerMouse(Program& program, Form3& form);

    // 0 idle, 1 moving (left button), 2 resizing (right button).
    int dragflag() const { return m_dragflag; }

    // The handlers, in twips: on the window surface, and relative to the picture.
    void pressOnWindow(Qt::MouseButton button, QPointF twips);
    void pressOnPicture(Qt::MouseButton button, QPointF twips);
    void moveOverPicture(Qt::MouseButtons buttons, QPointF twips);
    void releaseOnPicture(Qt::MouseButton button, QPointF twips);
    void dropOnWindow(QPointF twips);
    void dropOnPicture(QPointF twips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void movePictureTo(double left, double top);
    void applyFreeSize(QPointF twips);

    Program& m_program;
    Form3& m_form;
    int m_dragflag = 0;
    // The picture's place at the last press on it (or move of a resize drag).
    double m_x0 = 0;
    double m_y0 = 0;
    // The press point within the picture.
    double m_x1 = 0;
    double m_y1 = 0;
    // The last press on the window surface or release on the picture.
    double m_xf1 = 0;
    double m_yf1 = 0;
};

} // namespace kumi
