// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kumi {

class SheetModel;
struct SheetCaption;
struct SheetItem;
struct SheetSlot;

// Draws the sheet model: its background, then the album title, slots and captions in the
// order they lie on each other. Scale 1 is the screen's pixels, where a slot, caption or
// the title covers exactly the pixels its control on the sheet window covers; other
// scales draw the same sheet larger or smaller. Drawing a band of rows at a time lets an
// output of any height be made without holding it whole.
class SheetRenderer
{
public:
    explicit SheetRenderer(const SheetModel& model);

    // The whole sheet at `scale`, in pixels.
    QSize pixelSize(double scale = 1) const;

    // Draws the rows `band` (in the sheet's pixels at `scale`) with the band's top left
    // corner at the painter's origin.
    void render(QPainter& painter, const QRect& band, double scale = 1) const;
    // The rows from `top` on, `height` rows (fewer at the sheet's bottom), as a picture
    // without an alpha channel; a null picture when it cannot be made.
    QImage renderBand(int top, int height, double scale = 1) const;

    // The pixels `item` covers at scale 1, shown or hidden; an empty rectangle when it is
    // not on the sheet (erased, or a caption of no slot).
    QRect itemRect(const SheetItem& item) const;
    // Whether `item` is on the sheet and drawn.
    bool itemShown(const SheetItem& item) const;
    // What is drawn topmost at `pixel` (scale 1), walking the stacking order from the top;
    // nothing on the bare sheet. Linear in the number of items.
    std::optional<SheetItem> itemAt(QPoint pixel) const;

private:
    QRect pixelRect(const QRectF& twips) const;
    void drawSlot(QPainter& painter, const SheetSlot& slot) const;
    // `size` in twips and `text` as the caption shows them (fitted or not).
    void drawCaption(QPainter& painter, const SheetCaption& caption, QSizeF size,
                     const QString& text) const;

    const SheetModel& m_model;
};

} // namespace kumi
