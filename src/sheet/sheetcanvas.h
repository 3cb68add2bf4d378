// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"

#include <QAccessible>
#include <QWidget>

#include <map>
#include <optional>

class QPainter;

namespace kumi {

// The sheet as the sheet window shows it: one widget that paints the sheet model through
// the renderer, only the part the window exposes, and finds what lies under a point by
// the model's stacking order. The widget is the whole sheet at the view's zoom; where it
// lies in the window is the view's drag offset and scroll. Assistive technology sees each
// picture, caption and the title as a child (see sheetaccessible), and is told of their
// changes. The selected picture is framed in the window only: the renderer, which every
// output draws through, never frames it.
class SheetCanvas : public QWidget
{
    Q_OBJECT
public:
    SheetCanvas(const SheetModel& model, QWidget* parent);
    ~SheetCanvas() override;

    const SheetModel& model() const { return m_model; }
    const SheetRenderer& renderer() const { return m_renderer; }

    // The view's zoom: 1 draws the sheet at the screen's size; the document is not changed.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // A point of the widget (pixels) on the document, in twips, and back.
    QPointF toSheetTwips(QPointF widgetPixels) const;
    QPointF toWidgetPixels(QPointF sheetTwips) const;
    // The pixels of the widget `item` covers (empty when it is not on the sheet).
    QRect itemGeometry(const SheetItem& item) const;
    // What is drawn topmost at a point of the widget (pixels), or nothing.
    std::optional<SheetItem> itemAt(QPointF widgetPixels) const;

    // The accessible child standing for `item`, made when first asked for; it stays
    // registered until the item leaves the sheet or the canvas goes.
    QAccessibleInterface* accessibleItem(const SheetItem& item) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToSheet();
    void forget(const SheetItem& item);
    void showSelection(int n);
    void paintSelection(QPainter& painter, const QRect& exposed) const;
    // What the change of an item means to assistive technology, told to its clients while
    // one is active (nothing is made for them before).
    void tellChange(SheetPart part, int n, unsigned changes);
    void tellAccessible(const SheetItem& item, QAccessible::Event event) const;
    void tellReorder();

    const SheetModel& m_model;
    SheetRenderer m_renderer;
    double m_zoom = 1;
    // The picture drawn selected: the model's selection as last told.
    int m_selected = 0;
    bool m_reorderTold = true;
    // Accessible children by item: made only for what a client asks for, so a sheet of
    // thousands of pictures costs nothing while no client looks.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_accessible;
};

} // namespace kumi
