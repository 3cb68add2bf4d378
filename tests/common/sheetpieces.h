// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/sheetcanvas.h"
#include "sheet/sheetmodel.h"
#include "toolkit/units.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstdint>

class QAccessibleInterface;
class QWidget;

namespace kumi {
class Form2;
} // namespace kumi

namespace kumi::test {

// A picture Imagex(n), a caption Labelx(n) or the title Label1 of the sheet window as a
// person and assistive technology find it: the sheet canvas's accessible child for the
// model's item. Its place, size, name, visibility and place in the stacking are read from
// that child; its looks, which the child does not tell, from the model. Null when the item
// is not on the sheet. Changes made through a piece go to the model, as the program's own
// do. Written like the controls it stands for (piece->caption()).
class SheetPiece
{
public:
    SheetPiece() = default;
    SheetPiece(Form2& form, SheetItem item);

    explicit operator bool() const { return m_canvas != nullptr; }
    const SheetPiece* operator->() const { return this; }
    friend bool operator==(const SheetPiece& a, const SheetPiece& b)
    {
        return a.m_canvas == b.m_canvas && (!a.m_canvas || a.m_item == b.m_item);
    }

    SheetItem item() const { return m_item; }
    SheetCanvas* canvas() const { return m_canvas; }
    // The canvas's accessible child standing for the item (the test fails when the child at
    // the item's place in the stacking stands for something else).
    QAccessibleInterface* accessible() const;

    // In the canvas's pixels, as the accessible child tells it.
    QRect geometry() const;
    QRect rect() const { return {QPoint(), geometry().size()}; }
    QSize size() const { return geometry().size(); }
    QPoint mapTo(const QWidget* ancestor, QPoint point) const;
    QPoint mapToGlobal(QPoint point) const;
    bool isVisible() const;
    bool isHidden() const;
    // Drawn on the sheet, whether or not the window shows (`ancestor` is the sheet).
    bool isVisibleTo(const QWidget*) const { return !isHidden(); }
    QString accessibleName() const;
    QString caption() const { return accessibleName(); }
    QString text() const { return accessibleName(); }

    // What the canvas draws of the piece.
    QPixmap grab() const;
    QImage picture() const;
    int borderStyle() const;
    int backStyle() const;
    std::uint32_t backColour() const;
    std::uint32_t foreColour() const;
    QFont font() const;

    void raise() const;
    void show() const { setShown(true); }
    void hide() const { setShown(false); }
    void setCaption(const QString& text) const;
    bool setFontSize(double points) const;
    bool setFontName(const QString& family) const;

private:
    SheetModel& model() const;
    const CaptionLook* look() const;
    void setShown(bool shown) const;

    QPointer<SheetCanvas> m_canvas;
    SheetItem m_item;
};

// Takes caption n away from its picture, as a document may hold a picture without one.
void dropCaption(SheetModel& sheet, int n);
// The numbers of the pictures with a caption, 0 (the caption template) first.
std::vector<int> captionNumbers(const SheetModel& sheet);

// Picture n, caption n and the title of the sheet window; null pieces when not on it.
SheetPiece imagex(Form2& form, int n);
SheetPiece labelx(Form2& form, int n);
SheetPiece label1(Form2& form);
// The piece named "Imagex(n)", "Labelx(n)" or "Label1"; null for any other name.
SheetPiece findPiece(Form2& form, const QString& name);

// The piece's place and size on the sheet in twips: the model's own where they agree with
// the pixels the accessible child covers, else those pixels (as a control's geometry).
TwipsRect twipsGeometry(const SheetPiece& piece);
// The piece's place among the canvas's accessible children: the topmost last.
int stackIndex(const SheetPiece& piece);
// What lies topmost under `globalPixels` on the sheet canvas of `form`, as the canvas's
// accessible children tell it; a null piece on the bare sheet or elsewhere.
SheetPiece pieceAt(Form2& form, QPoint globalPixels);

// A click or double click of the left button on `piece` at `at` (its centre when null), as
// the window system delivers it to the sheet window.
void clickOn(const SheetPiece& piece, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
void doubleClickOn(const SheetPiece& piece, QPoint at = QPoint());

} // namespace kumi::test
