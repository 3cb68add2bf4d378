// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetmodel.h"

#include "picture/quarterturn.h"
#include "sheet/captionfit.h"

#include <QFontMetrics>

#include <algorithm>

namespace kumi {

SheetModel::SheetModel(QObject* parent) : QObject(parent) {}

void SheetModel::setSize(QSizeF twips)
{
    // An equal size announces nothing. setBackground has no such check and announces every call.
    if (m_size == twips)
        return;
    m_size = twips;
    emit sheetChanged();
}

void SheetModel::setBackground(std::uint32_t colour)
{
    m_background = colour;
    emit sheetChanged();
}

SheetSlot* SheetModel::liveSlot(int n)
{
    // Valid numbers run from 1 to maxid and are stored at index n - 1; 0, the template, is never a
    // slot here.
    if (n < 1 || n > maxid() || m_slots[n - 1].erased)
        return nullptr;
    return &m_slots[n - 1];
}

const SheetSlot* SheetModel::slot(int n) const
{
    // Casting away const is harmless here because liveSlot only looks the slot up and changes
    // nothing.
    return const_cast<SheetModel*>(this)->liveSlot(n);
}

QSize shownOwnSize(const SheetSlot& slot)
{
    return turnedSize(slot.ownSize, slot.turns);
}

SheetCaption* SheetModel::liveCaption(int n)
{
    SheetSlot* s = liveSlot(n);
    // A gap or an erased slot yields null even if a caption were stored for it, because liveSlot
    // rejects the slot first.
    return s && s->caption ? &*s->caption : nullptr;
}

const SheetCaption* SheetModel::caption(int n) const
{
    return const_cast<SheetModel*>(this)->liveCaption(n);
}

bool SheetModel::addSlot(int n, const QString& path, const QImage& bitmap, const QRectF& place,
                         QSize ownSize, int turns)
{
    // Numbers only grow. For example, with maxid 3, addSlot(6) pushes erased gaps 4 and 5 and then
    // slot 6, while addSlot(3) returns false.
    if (n <= maxid())
        return false;
    while (maxid() < n - 1)
        m_slots.push_back({.number = maxid() + 1, .erased = true});
    m_slots.push_back({.number = n,
                       .path = path,
                       .bitmap = bitmap,
                       .ownSize = ownSize,
                       .place = place,
                       .framed = m_slotFramed,
                       .turns = quarterTurnsOf(turns)});
    // A new slot goes on top of the stacking and last in the order.
    m_stacking.push_back({SheetPart::Slot, n});
    m_order.push_back(n);
    emit slotChanged(n, ChangeAdded);
    return true;
}

void SheetModel::setSlotTemplateFramed(bool framed)
{
    m_slotFramed = framed;
    emit slotChanged(0, ChangeLook);
}

void SheetModel::setSlotTemplatePlace(const QRectF& place)
{
    m_slotTemplatePlace = place;
    emit slotChanged(0, ChangePlace);
}

bool SheetModel::moveSlot(int n, QPointF leftTop)
{
    SheetSlot* s = liveSlot(n);
    if (!s)
        return false;
    s->place.moveTopLeft(leftTop);
    emit slotChanged(n, ChangePlace);
    return true;
}

bool SheetModel::placeSlot(int n, const QRectF& place, const QImage& bitmap)
{
    SheetSlot* s = liveSlot(n);
    if (!s)
        return false;
    const QPointF moved = place.topLeft() - s->place.topLeft();
    unsigned changes = ChangePlace;
    // Bitmaps are compared by cache key, that is by identity: an equal-looking new image still
    // counts as ChangePicture.
    if (bitmap.cacheKey() != s->bitmap.cacheKey()) {
        s->bitmap = bitmap;
        changes |= ChangePicture;
    }
    s->place = place;
    emit slotChanged(n, changes);
    // The caption moves by the slot's shift. For example, a slot moved from (100, 200) to (150,
    // 180) shifts its caption by (+50, −20). A place change that keeps the top left corner sends
    // no caption signal.
    if (s->caption && !moved.isNull()) {
        s->caption->place += moved;
        emit captionChanged(n, ChangePlace);
    }
    return true;
}

bool SheetModel::turnSlot(int n, int turns, const QRectF& place, const QImage& bitmap)
{
    SheetSlot* s = liveSlot(n);
    if (!s)
        return false;
    // The turns are stored before placeSlot. Its signal carries ChangePlace and possibly
    // ChangePicture, with no flag of its own for the turn.
    s->turns = quarterTurnsOf(turns);
    return placeSlot(n, place, bitmap);
}

bool SheetModel::setOrder(const std::vector<int>& order)
{
    std::vector<int> given = order;
    // Both lists are sorted and compared, so `order` must be a permutation. With the order {2, 5},
    // both {5, 2} and {2, 5} pass, but {5, 5} or {2} fail.
    std::vector<int> present = m_order;
    std::sort(given.begin(), given.end());
    std::sort(present.begin(), present.end());
    if (given != present)
        return false;
    if (order != m_order) {
        m_order = order;
        emit orderChanged();
    }
    return true;
}

void SheetModel::removeFromStacking(SheetPart part, int n)
{
    // Removes every matching item, which is a linear search of the whole stacking.
    std::erase(m_stacking, SheetItem{part, n});
}

bool SheetModel::eraseSlot(int n)
{
    SheetSlot* s = liveSlot(n);
    if (!s)
        return false;
    // Recorded before the reset, so a caption erasure is announced only if a caption existed.
    const bool captioned = s->caption.has_value();
    s->erased = true;
    s->caption.reset();
    // Only the slot bitmap goes: the path stays for the viewer's numbering.
    s->bitmap = QImage();
    removeFromStacking(SheetPart::Slot, n);
    removeFromStacking(SheetPart::Caption, n);
    std::erase(m_order, n);
    // The selection is cleared before the slot's erasure is announced, so listeners never see a
    // selected erased slot.
    if (m_selection == n)
        setSelection(0);
    emit slotChanged(n, ChangeErased);
    if (captioned)
        emit captionChanged(n, ChangeErased);
    return true;
}

void SheetModel::eraseAll()
{
    // Everything but the title leaves the stacking at once: erasing the slots one by one
    // would search it for each, quadratic in a sheet of thousands.
    m_stacking = {{SheetPart::Title, 0}};
    // Each slot is still erased one by one so that its erasure is announced and views unload its
    // controls. Gaps fail in eraseSlot and announce nothing.
    for (int n = 1; n <= maxid(); ++n)
        eraseSlot(n);
    // After clearing, maxid is 0 and the next slot laid may be number 1.
    m_slots.clear();
    m_order.clear();
    setSelection(0);
    // This announces ChangeShown for the title even when it was already hidden.
    setTitleShown(false);
}

bool SheetModel::addCaption(int n, int kind, const QString& text, QPointF leftTop)
{
    SheetSlot* s = liveSlot(n);
    // A slot holds at most one caption; a second addCaption fails.
    if (!s || s->caption)
        return false;
    // The caption copies the current template look, starts shown and not edited, and goes on top
    // of the stacking.
    s->caption = SheetCaption{kind, text, leftTop, m_captionTemplate, true};
    m_stacking.push_back({SheetPart::Caption, n});
    emit captionChanged(n, ChangeAdded);
    return true;
}

template <typename Change> bool SheetModel::changeCaption(int n, unsigned changes, Change change)
{
    // Shared path for single-caption changes: a missing caption returns false with no signal,
    // otherwise the change is applied and then announced.
    SheetCaption* c = liveCaption(n);
    if (!c)
        return false;
    change(*c);
    emit captionChanged(n, changes);
    return true;
}

bool SheetModel::setCaptionText(int n, const QString& text)
{
    return changeCaption(n, ChangeText, [&text](SheetCaption& c) {
        c.text = text;
        c.edited = true;
    });
}

bool SheetModel::remakeCaption(int n, int kind, const QString& text)
{
    return changeCaption(n, ChangeText, [kind, &text](SheetCaption& c) {
        c.kind = kind;
        c.text = text;
        c.edited = false;
    });
}

bool SheetModel::hasEditedCaptions() const
{
    for (int n = 1; n <= maxid(); ++n)
        if (const SheetCaption* c = caption(n); c && c->edited)
            return true;
    return false;
}

void SheetModel::setCaptionsFitted(bool fitted)
{
    if (m_captionsFitted == fitted)
        return;
    m_captionsFitted = fitted;
    // Each caption is announced as a text change so that views re-read captionWriting; the stored
    // texts stay as they are.
    for (int n = 1; n <= maxid(); ++n)
        if (caption(n))
            emit captionChanged(n, ChangeText);
}

QString SheetModel::captionWriting(int n) const
{
    const SheetSlot* s = slot(n);
    if (!s || !s->caption)
        return {};
    const SheetCaption& c = *s->caption;
    if (!m_captionsFitted)
        return c.text;
    // A frame costs 2 pixels. For example, if the slot's width converts to 100 pixels and the
    // caption is framed, the text is fitted to 98 pixels. A negative width is clamped to 0.
    const int frame = c.look.framed ? 2 : 0;
    return fittedCaption(c.text, QFontMetrics(c.look.font),
                         std::max(0, m_scale.toPixelsX(s->place.width()) - frame));
}

QSizeF SheetModel::captionSize(int n) const
{
    const SheetCaption* c = caption(n);
    if (!c)
        return {};
    // Measures a copy that holds the shown writing, so a fitted caption is sized by its shortened
    // text.
    SheetCaption shown = *c;
    shown.text = captionWriting(n);
    return captionSize(shown);
}

bool SheetModel::moveCaption(int n, QPointF leftTop)
{
    return changeCaption(n, ChangePlace, [leftTop](SheetCaption& c) { c.place = leftTop; });
}

bool SheetModel::setCaptionShown(int n, bool shown)
{
    return changeCaption(n, ChangeShown, [shown](SheetCaption& c) { c.shown = shown; });
}

void SheetModel::setAllCaptionsShown(bool shown)
{
    for (int n = 1; n <= maxid(); ++n)
        setCaptionShown(n, shown);
}

template <typename Change> void SheetModel::changeLooks(Change change)
{
    // The template is changed and announced first, then each caption on the sheet, each with its
    // own signal.
    change(m_captionTemplate);
    emit captionChanged(0, ChangeLook);
    for (int n = 1; n <= maxid(); ++n) {
        if (SheetCaption* c = liveCaption(n)) {
            change(c->look);
            emit captionChanged(n, ChangeLook);
        }
    }
}

void SheetModel::setTemplateFramed(bool framed)
{
    // Only the template changes; captions already on the sheet keep their frame.
    m_captionTemplate.framed = framed;
    emit captionChanged(0, ChangeLook);
}

void SheetModel::setCaptionsOpaque(bool opaque)
{
    changeLooks([opaque](CaptionLook& look) { look.opaque = opaque; });
}

void SheetModel::setCaptionsFramed(bool framed)
{
    changeLooks([framed](CaptionLook& look) { look.framed = framed; });
}

void SheetModel::setCaptionsFontPoints(double points)
{
    // The negated test also rejects NaN, because NaN > 0 is false.
    if (!(points > 0))
        return;
    changeLooks([points](CaptionLook& look) { look.font.setPointSizeF(points); });
}

void SheetModel::setCaptionsBackColour(std::uint32_t colour)
{
    changeLooks([colour](CaptionLook& look) { look.backColour = colour; });
}

void SheetModel::setCaptionTemplate(const CaptionLook& look)
{
    m_captionTemplate = look;
    emit captionChanged(0, ChangeLook);
}

void SheetModel::setTitle(const SheetCaption& title)
{
    m_title = title;
    emit titleChanged(ChangeText | ChangePlace | ChangeLook | ChangeShown);
}

void SheetModel::setTitleText(const QString& text)
{
    m_title.text = text;
    emit titleChanged(ChangeText);
}

void SheetModel::moveTitle(QPointF leftTop)
{
    m_title.place = leftTop;
    emit titleChanged(ChangePlace);
}

void SheetModel::setTitleShown(bool shown)
{
    m_title.shown = shown;
    emit titleChanged(ChangeShown);
}

void SheetModel::setTitleLook(const CaptionLook& look)
{
    m_title.look = look;
    emit titleChanged(ChangeLook);
}

bool SheetModel::setTitleFontPoints(double points)
{
    // NaN, zero, negative values and sizes above 2048 are all refused before anything changes.
    if (!(points > 0) || points > 2048)
        return false;
    m_title.look.font.setPointSizeF(points);
    emit titleChanged(ChangeLook);
    return true;
}

bool SheetModel::setTitleFontName(const QString& family)
{
    if (family.trimmed().isEmpty())
        return false;
    m_title.look.font.setFamily(family);
    emit titleChanged(ChangeLook);
    return true;
}

QSizeF SheetModel::captionSize(const SheetCaption& caption) const
{
    // Measured in the screen's pixels, as a label sized to its caption is.
    const QFontMetrics metrics(caption.look.font);
    // A frame adds 2 pixels to both the width and the height before they are converted to twips.
    const int frame = caption.look.framed ? 2 : 0;
    return {m_scale.toTwipsX(metrics.horizontalAdvance(caption.text) + frame),
            m_scale.toTwipsY(metrics.height() + frame)};
}

void SheetModel::raise(SheetItem item)
{
    const auto found = std::find(m_stacking.begin(), m_stacking.end(), item);
    // An item not in the stacking changes nothing and announces nothing.
    if (found == m_stacking.end())
        return;
    // Moves the item to the top and keeps the others in their order. For example, [A, B, C] with A
    // raised becomes [B, C, A].
    std::rotate(found, found + 1, m_stacking.end());
    emit raised(item);
}

bool SheetModel::restack(const std::vector<SheetItem>& order)
{
    // SheetItem has no ordering of its own, so sorting uses part then number.
    const auto byKey = [](const SheetItem& a, const SheetItem& b) {
        return std::pair(int(a.part), a.number) < std::pair(int(b.part), b.number);
    };
    std::vector<SheetItem> given = order;
    std::vector<SheetItem> present = m_stacking;
    std::sort(given.begin(), given.end(), byKey);
    std::sort(present.begin(), present.end(), byKey);
    if (given != present)
        return false;
    const auto firstMoved =
        std::mismatch(order.begin(), order.end(), m_stacking.begin(), m_stacking.end()).first;
    m_stacking = order;
    for (auto item = firstMoved; item != order.end(); ++item)
        emit raised(*item);
    return true;
}

bool SheetModel::setSelection(int n)
{
    // 0 is always accepted; any other number must be a slot on the sheet.
    if (n != 0 && !slot(n))
        return false;
    // Selecting the already selected number succeeds without a signal.
    if (m_selection != n) {
        m_selection = n;
        emit selectionChanged(n);
    }
    return true;
}

} // namespace kumi
