// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetcanvas.h"

#include "sheet/sheetaccessible.h"
#include "toolkit/colors.h"
#include "toolkit/geometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kumi {

namespace {

std::pair<int, int> keyOf(const SheetItem& item)
{
    return {int(item.part), item.number};
}

} // namespace

SheetCanvas::SheetCanvas(const SheetModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_renderer(model)
{
    setObjectName(QStringLiteral("Picture1"));
    // Everything is painted from the model, the background too.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installSheetAccessibility();
    const auto repaint = [this] { update(); };
    connect(&model, &SheetModel::slotChanged, this, [this](int n, unsigned changes) {
        if (changes & ChangeErased) {
            forget({SheetPart::Slot, n});
            forget({SheetPart::Caption, n});
        }
        update();
    });
    connect(&model, &SheetModel::captionChanged, this, [this](int n, unsigned changes) {
        if (changes & ChangeErased)
            forget({SheetPart::Caption, n});
        update();
    });
    connect(&model, &SheetModel::titleChanged, this, repaint);
    connect(&model, &SheetModel::raised, this, repaint);
    connect(&model, &SheetModel::sheetChanged, this, &SheetCanvas::fitToSheet);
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
