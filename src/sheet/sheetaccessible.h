// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/sheetmodel.h"

#include <QAccessibleInterface>
#include <QPointer>

namespace kumi {

class SheetCanvas;

// A picture, caption or the title of the sheet as assistive technology sees it: a
// picture is a graphic named "3 gazou3.jpg", a caption or the title static text named by
// its writing, each with its place on the screen and hidden when it is not drawn.
class SheetItemAccessible : public QAccessibleInterface
{
public:
    SheetItemAccessible(SheetCanvas* canvas, SheetItem item);

    SheetItem item() const { return m_item; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    QPointer<SheetCanvas> m_canvas;
    SheetItem m_item;
};

// Lets the sheet canvas be seen with its pictures, captions and title as children, in the
// order they lie on each other (the topmost last), then the edit boxes over them.
void installSheetAccessibility();

} // namespace kumi
