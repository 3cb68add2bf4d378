// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetcanvas.h"

#include "sheet/sheetaccessible.h"
#include "toolkit/colors.h"
#include "toolkit/geometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>
#include <vector>

namespace kumi {

namespace {

std::pair<int, int> keyOf(const SheetItem& item)
{
    return {int(item.part), item.number};
}

// The selection's ring, in pixels of the window whatever the zoom.
constexpr int selectionRing = 2;

// The pixels the selection's rings cover around a picture's.
QRect selectionFrame(const QRect& picture)
{
    const int reach = selectionRing + 1;
    return picture.isEmpty() ? QRect() : picture.adjusted(-reach, -reach, reach, reach);
}

} // namespace

SheetCanvas::SheetCanvas(const SheetModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_renderer(model)
{
    setObjectName(QStringLiteral("Picture1"));
    // Everything is painted from the model, the background too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installSheetAccessibility();
    connect(&model, &SheetModel::slotChanged, this, [this](int n, unsigned changes) {
        tellChange(SheetPart::Slot, n, changes);
        if (changes & ChangeErased) {
            // Its caption goes with it, before the model tells of the caption.
            tellChange(SheetPart::Caption, n, ChangeErased);
            forget({SheetPart::Slot, n});
            forget({SheetPart::Caption, n});
        }
        update();
    });
    connect(&model, &SheetModel::captionChanged, this, [this](int n, unsigned changes) {
        tellChange(SheetPart::Caption, n, changes);
        if (changes & ChangeErased)
            forget({SheetPart::Caption, n});
        update();
    });
    connect(&model, &SheetModel::titleChanged, this, [this](unsigned changes) {
        tellChange(SheetPart::Title, 0, changes);
        update();
    });
    connect(&model, &SheetModel::raised, this, [this] {
        tellReorder();
        update();
    });
    connect(&model, &SheetModel::selectionChanged, this, &SheetCanvas::showSelection);
    connect(&model, &SheetModel::sheetChanged, this, &SheetCanvas::fitToSheet);
    m_selected = model.selection();
    fitToSheet();
}

SheetCanvas::~SheetCanvas()
{
    for (const auto& [key, id] : m_accessible)
        QAccessible::deleteAccessibleInterface(id);
}

void SheetCanvas::fitToSheet()
{
    // At 100 % the sheet keeps its size in twips, as every control placed in twips does.
    if (m_zoom == 1) {
        const QSizeF twips = m_model.size();
        resizeTwips(this, twips.width(), twips.height());
    } else {
        resize(m_renderer.pixelSize(m_zoom));
    }
    update();
}

void SheetCanvas::setZoom(double zoom)
{
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zoom = zoom;
    fitToSheet();
}

QPointF SheetCanvas::toSheetTwips(QPointF widgetPixels) const
{
    return pixelsToTwips(widgetPixels / m_zoom);
}

QPointF SheetCanvas::toWidgetPixels(QPointF sheetTwips) const
{
    return twipsToPixels(sheetTwips) * m_zoom;
}

QRect SheetCanvas::itemGeometry(const SheetItem& item) const
{
    const QRect place = m_renderer.itemRect(item);
    if (place.isEmpty() || m_zoom == 1)
        return place;
    // The pixels the renderer's scaled painter covers.
    return QRectF(place.x() * m_zoom, place.y() * m_zoom, place.width() * m_zoom,
                  place.height() * m_zoom)
        .toAlignedRect();
}

std::optional<SheetItem> SheetCanvas::itemAt(QPointF widgetPixels) const
{
    const QPointF unzoomed = widgetPixels / m_zoom;
    return m_renderer.itemAt({int(std::floor(unzoomed.x())), int(std::floor(unzoomed.y()))});
}

void SheetCanvas::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect();
    QPainter painter(this);
    // At a zoom the sheet's last column and row of pixels are only partly the sheet's: they
    // take its colour too, not what the window held there.
    painter.fillRect(exposed, toQColor(m_model.background()));
    painter.translate(exposed.topLeft());
    m_renderer.render(painter, exposed, m_zoom);
    painter.resetTransform();
    paintSelection(painter, exposed);
}

void SheetCanvas::showSelection(int n)
{
    const int was = std::exchange(m_selected, n);
    if (was == n)
        return;
    update(selectionFrame(itemGeometry({SheetPart::Slot, was})));
    update(selectionFrame(itemGeometry({SheetPart::Slot, n})));
    if (!QAccessible::isActive())
        return;
    QAccessible::State selected;
    selected.selected = true;
    for (const int number : {was, n}) {
        const auto known = m_accessible.find(keyOf({SheetPart::Slot, number}));
        if (number == 0 || known == m_accessible.end())
            continue;
        QAccessibleStateChangeEvent event(QAccessible::accessibleInterface(known->second),
                                          selected);
        QAccessible::updateAccessibility(&event);
    }
    if (n != 0)
        tellAccessible({SheetPart::Slot, n}, QAccessible::Selection);
}

void SheetCanvas::paintSelection(QPainter& painter, const QRect& exposed) const
{
    const SheetItem selected{SheetPart::Slot, m_selected};
    if (m_selected == 0 || !m_renderer.itemShown(selected))
        return;
    const QRect picture = itemGeometry(selected);
    const QRect frame = selectionFrame(picture);
    if (picture.isEmpty() || !frame.intersects(exposed))
        return;
    // Around the picture, never over it: a ring in the highlight colour with a light ring
    // outside it, so that it shows on a dark sheet and a light one alike.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), selectionRing, Qt::SolidLine,
                        Qt::SquareCap, Qt::MiterJoin));
    const double inner = selectionRing / 2.0;
    painter.drawRect(QRectF(picture).adjusted(-inner, -inner, inner, inner));
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const double outer = selectionRing + 0.5;
    painter.drawRect(QRectF(picture).adjusted(-outer, -outer, outer, outer));
}

void SheetCanvas::tellChange(SheetPart part, int n, unsigned changes)
{
    if (!QAccessible::isActive())
        return;
    // A change of every caption's or picture's look (number 0) can move them all.
    if (n == 0 && part != SheetPart::Title) {
        if (!(changes & (ChangePlace | ChangeLook | ChangeText)))
            return;
        std::vector<SheetItem> known;
        for (const auto& [key, id] : m_accessible)
            if (key.first == int(part))
                known.push_back({part, key.second});
        for (const SheetItem& item : known)
            tellAccessible(item, QAccessible::LocationChanged);
        return;
    }
    const SheetItem item{part, n};
    if (changes & ChangeAdded) {
        tellAccessible(item, QAccessible::ObjectCreated);
        return;
    }
    if (changes & ChangeErased) {
        tellAccessible(item, QAccessible::ObjectDestroyed);
        return;
    }
    if (changes & ChangeShown)
        tellAccessible(item, m_renderer.itemShown(item) ? QAccessible::ObjectShow
                                                        : QAccessible::ObjectHide);
    if (changes & ChangeText && part != SheetPart::Slot)
        tellAccessible(item, QAccessible::NameChanged);
    if (changes & (ChangePlace | ChangeLook | ChangeText | ChangePicture))
        tellAccessible(item, QAccessible::LocationChanged);
}

void SheetCanvas::tellAccessible(const SheetItem& item, QAccessible::Event event) const
{
    if (!QAccessible::isActive())
        return;
    // A client hears of the items it has met; a new item and the selection it meets now.
    const bool known = m_accessible.contains(keyOf(item));
    if (!known && event != QAccessible::ObjectCreated && event != QAccessible::Selection)
        return;
    QAccessibleEvent told(accessibleItem(item), event);
    QAccessible::updateAccessibility(&told);
}

void SheetCanvas::tellReorder()
{
    // Undo raises every item of the sheet in turn: its clients hear of the new order once.
    if (!QAccessible::isActive() || !m_reorderTold)
        return;
    m_reorderTold = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reorderTold = true;
            QAccessibleEvent told(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&told);
        },
        Qt::QueuedConnection);
}

QAccessibleInterface* SheetCanvas::accessibleItem(const SheetItem& item) const
{
    const auto found = m_accessible.find(keyOf(item));
    if (found != m_accessible.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new SheetItemAccessible(const_cast<SheetCanvas*>(this), item);
    m_accessible.emplace(keyOf(item), QAccessible::registerAccessibleInterface(made));
    return made;
}

void SheetCanvas::forget(const SheetItem& item)
{
    const auto found = m_accessible.find(keyOf(item));
    if (found == m_accessible.end())
        return;
    QAccessible::deleteAccessibleInterface(found->second);
    m_accessible.erase(found);
}

} // namespace kumi
