// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/formwindow.h"

#include <QPointF>

#include <cstdint>

class QLineEdit;
class QMouseEvent;
class QTimer;

namespace kumi {

class PictureMenu;
class Program;
class SheetCanvas;
class SheetView;

// The sheet window: the sheet Picture1, one canvas that draws the picture slots
// Imagex(n), their captions Labelx(n) and the album title Label1 from the sheet model, and
// the two edit boxes over it. The whole sheet is dragged with the left button, a picture
// is selected by a double click, captions and the title are edited in place; a right click
// on a picture opens its menu (turn, order, erase).
class Form2 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form2(Program& program);

    SheetCanvas* picture1() const { return m_picture1; }
    QLineEdit* text1() const { return m_text1; }
    QLineEdit* text2() const { return m_text2; }
    QTimer* timer1() const { return m_timer1; }
    // The view's zoom and scroll.
    SheetView& view() const { return *m_view; }
    // The menu a right click on a picture opens.
    PictureMenu& pictureMenu() const { return *m_pictureMenu; }

    // Where the sheet lies in the window (its drag offset), in twips: the view's own
    // state, not the document's.
    QPointF sheetPlace() const;
    void placeSheet(QPointF leftTop);

    // Makes picture n the selection and shows its preview on the operation window.
    void selectPicture(int n);
    // The tick of Timer1: the window goes back down 400 twips and the timer stops.
    void timer1Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void addViewKeys();
    void sheetPress(const QMouseEvent& event);
    void sheetRelease(const QMouseEvent& event);
    void sheetDoubleClick(const QMouseEvent& event);
    void pressAt(QPointF sheetPoint);
    void dragIfLeftButton(Qt::MouseButtons buttons, QPoint globalPixels);
    void dropAt(QPointF windowPoint);
    void editCaption(int n);
    void finishCaptionEdit();
    void editTitle();
    void finishTitleEdit();

    Program& m_program;
    // First, so that the window's event filter finds it empty while the controls are made.
    SheetView* m_view = nullptr;
    QTimer* m_timer1;
    SheetCanvas* m_picture1;
    QLineEdit* m_text2;
    QLineEdit* m_text1;
    PictureMenu* m_pictureMenu;

    // The sheet's place and the press point (in the view of the sheet, its top left
    // corner 0) at the last press on the sheet or a picture, in twips of the window.
    double m_x0 = 0;
    double m_y0 = 0;
    double m_x1 = 0;
    double m_y1 = 0;
    // The last press was on the bare sheet or on a picture and its button is still held.
    bool m_pressArmed = false;
    // The caption the left button was pressed on: a release on it is a click.
    int m_pressedCaption = 0;
    // The picture the right button was pressed on: a release on it opens its menu.
    int m_rightPressedPicture = 0;
    std::int16_t m_indexn3 = 0;
};

} // namespace kumi
