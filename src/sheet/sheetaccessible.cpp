// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetaccessible.h"

#include "sheet/sheetcanvas.h"

#include <QAccessibleWidget>
#include <QFileInfo>

#include <algorithm>

namespace kumi {

namespace {

// Accessible view of the canvas widget. Indexes 0 to count-1 are the model's stacking items,
// bottom first; the canvas's direct child widgets follow.
class SheetCanvasAccessible : public QAccessibleWidget
{
public:
    explicit SheetCanvasAccessible(SheetCanvas* canvas)
        : QAccessibleWidget(canvas, QAccessible::Graphic)
    {
    }

    // makeAccessible creates this only for kumi::SheetCanvas objects, so widget() is one.
    SheetCanvas* canvas() const { return static_cast<SheetCanvas*>(widget()); }
    const std::vector<SheetItem>& items() const { return canvas()->model().stacking(); }
    QList<QWidget*> boxes() const
    {
        return canvas()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }

    int childCount() const override { return int(items().size() + boxes().size()); }
    // With 3 items and 2 boxes, index 4 is the second box and index 5 gives null.
    QAccessibleInterface* child(int index) const override
    {
        const int count = int(items().size());
        if (index < 0)
            return nullptr;
        if (index < count)
            return canvas()->accessibleItem(items()[index]);
        const QList<QWidget*> children = boxes();
        return index - count < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index - count])
                   : nullptr;
    }
    // Item interfaces return no object(), so a child that has an object is looked up among the
    // boxes. Any other child is matched by its item in the stacking order.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object()) {
            const int box = int(boxes().indexOf(child->object()));
            return box < 0 ? -1 : int(items().size()) + box;
        }
        const auto* item = dynamic_cast<const SheetItemAccessible*>(child);
        if (!item)
            return -1;
        const auto found = std::find(items().begin(), items().end(), item->item());
        return found == items().end() ? -1 : int(found - items().begin());
    }
    // x and y are screen coordinates. Visible boxes are tested first because they lie over the
    // sheet; otherwise the canvas finds the topmost item.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        for (QWidget* box : boxes())
            if (box->isVisible() && box->geometry().contains(at))
                return QAccessible::queryAccessibleInterface(box);
        const std::optional<SheetItem> item = canvas()->itemAt(at);
        return item ? canvas()->accessibleItem(*item) : nullptr;
    }
};

// Returns null for every other class, leaving those objects to Qt's other factories.
QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("kumi::SheetCanvas") && object && object->isWidgetType())
        return new SheetCanvasAccessible(static_cast<SheetCanvas*>(object));
    return nullptr;
}

} // namespace

SheetItemAccessible::SheetItemAccessible(SheetCanvas* canvas, SheetItem item)
    : m_canvas(canvas), m_item(item)
{
}

// The QPointer becomes null once the canvas is destroyed. An item with a null rectangle counts as
// gone.
bool SheetItemAccessible::isValid() const
{
    return m_canvas && !m_canvas->renderer().itemRect(m_item).isNull();
}

QWindow* SheetItemAccessible::window() const
{
    return m_canvas ? m_canvas->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SheetItemAccessible::parent() const
{
    return m_canvas ? QAccessible::queryAccessibleInterface(m_canvas.data()) : nullptr;
}

QString SheetItemAccessible::text(QAccessible::Text t) const
{
    // Only the Name text is given; every other kind is empty.
    if (!m_canvas || t != QAccessible::Name)
        return {};
    const SheetModel& model = m_canvas->model();
    switch (m_item.part) {
    case SheetPart::Slot:
        // A picture's name is its number and file name, e.g. 12 with path /photos/a.png gives "12
        // a.png".
        if (const SheetSlot* slot = model.slot(m_item.number))
            return QStringLiteral("%1 %2").arg(m_item.number).arg(QFileInfo(slot->path).fileName());
        return {};
    case SheetPart::Caption:
        // What the caption shows: its text, shortened when captions are fitted.
        if (model.caption(m_item.number))
            return model.captionWriting(m_item.number);
        return {};
    case SheetPart::Title:
        return model.title().text;
    }
    return {};
}

QRect SheetItemAccessible::rect() const
{
    if (!m_canvas)
        return {};
    // itemGeometry is in widget pixels at the zoom; only the corner is mapped to the screen, the
    // size stays.
    const QRect place = m_canvas->itemGeometry(m_item);
    return {m_canvas->mapToGlobal(place.topLeft()), place.size()};
}

QAccessible::Role SheetItemAccessible::role() const
{
    return m_item.part == SheetPart::Slot ? QAccessible::Graphic : QAccessible::StaticText;
}

QAccessible::State SheetItemAccessible::state() const
{
    QAccessible::State state;
    // Invisible when the canvas is gone or hidden, or when the renderer does not draw the item.
    if (!m_canvas || !m_canvas->isVisible() || !m_canvas->renderer().itemShown(m_item))
        state.invisible = true;
    // Only pictures are selectable; one is selected when the model's selection equals its number.
    if (m_canvas && m_item.part == SheetPart::Slot) {
        state.selectable = true;
        state.selected = m_canvas->model().selection() == m_item.number;
    }
    return state;
}

void installSheetAccessibility()
{
    // The SheetCanvas constructor calls this for each canvas, so the flag keeps the factory
    // installed only once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(makeAccessible);
        installed = true;
    }
}

} // namespace kumi
