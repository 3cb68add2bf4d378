// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheetpieces.h"

#include "sheet/form2.h"
#include "sheet/sheetcanvas.h"
#include "toolkit/screen.h"

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace kumi::test {

namespace {

QAccessibleInterface* canvasInterface(const SheetCanvas* canvas)
{
    // QAccessible::queryAccessibleInterface takes a non-const QObject, hence the cast.
    return QAccessible::queryAccessibleInterface(const_cast<SheetCanvas*>(canvas));
}

} // namespace

SheetPiece::SheetPiece(Form2& form, SheetItem item)
{
    SheetCanvas* canvas = form.picture1();
    // The canvas is kept only when the renderer gives the item a non-null rectangle; otherwise the
    // piece stays null, though m_item is still set, so item() reports what was asked for.
    if (!canvas->renderer().itemRect(item).isNull())
        m_canvas = canvas;
    m_item = item;
}

SheetModel& SheetPiece::model() const
{
    // Every caller checks m_canvas first; the cast lets changes reach the model through the
    // canvas's const accessor.
    return const_cast<SheetModel&>(m_canvas->model());
}

QAccessibleInterface* SheetPiece::accessible() const
{
    if (!m_canvas)
        return nullptr;
    const std::vector<SheetItem>& stacking = m_canvas->model().stacking();
    // The item's index in the model's stacking is used as its accessible child index; an item no
    // longer in the stacking gives nullptr without a failure.
    const auto found = std::find(stacking.begin(), stacking.end(), m_item);
    if (found == stacking.end())
        return nullptr;
    QAccessibleInterface* parent = canvasInterface(m_canvas);
    QAccessibleInterface* child = parent->child(int(found - stacking.begin()));
    // The child stands for this item: the canvas finds it back at the same place.
    if (child != m_canvas->accessibleItem(m_item) || parent->indexOfChild(child) < 0 ||
        child->parent() != parent) {
        // qFail records the failure but does not leave the test function, so callers still get
        // nullptr and must handle it.
        QTest::qFail("the sheet canvas's accessible child is not the item's", __FILE__, __LINE__);
        return nullptr;
    }
    return child;
}

QRect SheetPiece::geometry() const
{
    const QAccessibleInterface* child = accessible();
    if (!child)
        return {};
    const QRect onScreen = child->rect();
    // The accessible rect is in global coordinates; only its corner is mapped, because the size is
    // the same. E.g. a child at global (500, 300) on a canvas whose origin is at (400, 200) gives
    // (100, 100).
    return {m_canvas->mapFromGlobal(onScreen.topLeft()), onScreen.size()};
}

QPoint SheetPiece::mapTo(const QWidget* ancestor, QPoint point) const
{
    // `point` is relative to the piece, so the piece's top left is added before the canvas maps
    // it. This needs a non-null piece.
    return m_canvas->mapTo(ancestor, geometry().topLeft() + point);
}

QPoint SheetPiece::mapToGlobal(QPoint point) const
{
    return m_canvas->mapToGlobal(geometry().topLeft() + point);
}

bool SheetPiece::isVisible() const
{
    const QAccessibleInterface* child = accessible();
    // Visible here means that the accessible child exists and is not flagged invisible; isHidden
    // asks the renderer instead.
    return child && !child->state().invisible;
}

bool SheetPiece::isHidden() const
{
    // A null piece counts as hidden.
    return !m_canvas || !m_canvas->renderer().itemShown(m_item);
}

QString SheetPiece::accessibleName() const
{
    const QAccessibleInterface* child = accessible();
    return child ? child->text(QAccessible::Name) : QString();
}

QPixmap SheetPiece::grab() const
{
    return m_canvas ? m_canvas->grab(geometry()) : QPixmap();
}

QImage SheetPiece::picture() const
{
    // Only pictures have a bitmap; captions, the title and null pieces give a null image.
    const SheetSlot* slot = m_canvas && m_item.part == SheetPart::Slot
                                ? m_canvas->model().slot(m_item.number)
                                : nullptr;
    return slot ? slot->bitmap : QImage();
}

const CaptionLook* SheetPiece::look() const
{
    if (!m_canvas)
        return nullptr;
    const SheetModel& sheet = m_canvas->model();
    // The title is found by its part alone, so its number is not used.
    if (m_item.part == SheetPart::Title)
        return &sheet.title().look;
    const SheetCaption* caption =
        m_item.part == SheetPart::Caption ? sheet.caption(m_item.number) : nullptr;
    return caption ? &caption->look : nullptr;
}

int SheetPiece::borderStyle() const
{
    // A picture's frame is its own flag, while captions and the title take it from their look;
    // either way the result is 1 when framed and 0 otherwise.
    if (m_canvas && m_item.part == SheetPart::Slot) {
        const SheetSlot* slot = m_canvas->model().slot(m_item.number);
        return slot && slot->framed ? 1 : 0;
    }
    const CaptionLook* l = look();
    return l && l->framed ? 1 : 0;
}

int SheetPiece::backStyle() const
{
    const CaptionLook* l = look();
    return l && l->opaque ? 1 : 0;
}

std::uint32_t SheetPiece::backColour() const
{
    const CaptionLook* l = look();
    // 0 for pictures and null pieces, which have no look.
    return l ? l->backColour : 0;
}

std::uint32_t SheetPiece::foreColour() const
{
    const CaptionLook* l = look();
    return l ? l->foreColour : 0;
}

QFont SheetPiece::font() const
{
    const CaptionLook* l = look();
    return l ? l->font : QFont();
}

void SheetPiece::raise() const
{
    if (m_canvas)
        model().raise(m_item);
}

void SheetPiece::setShown(bool shown) const
{
    if (!m_canvas)
        return;
    // Pictures are left unchanged by show and hide.
    if (m_item.part == SheetPart::Title)
        model().setTitleShown(shown);
    else if (m_item.part == SheetPart::Caption)
        model().setCaptionShown(m_item.number, shown);
}

void SheetPiece::setCaption(const QString& text) const
{
    if (!m_canvas)
        return;
    if (m_item.part == SheetPart::Title)
        model().setTitleText(text);
    else if (m_item.part == SheetPart::Caption)
        model().setCaptionText(m_item.number, text);
}

bool SheetPiece::setFontSize(double points) const
{
    // Only the title's font changes; the result is false for captions, pictures, null pieces, or
    // when the model refuses the size.
    return m_canvas && m_item.part == SheetPart::Title && model().setTitleFontPoints(points);
}

bool SheetPiece::setFontName(const QString& family) const
{
    return m_canvas && m_item.part == SheetPart::Title && model().setTitleFontName(family);
}

void dropCaption(SheetModel& sheet, int n)
{
    // The whole state is copied, edited and restored, so the caption and its stacking entry go
    // away in one change.
    SheetState state = sheet.state();
    // n counts from 1 into laid, so n = 3 clears laid[2]; 0 or a number beyond the laid pictures
    // leaves the sheet as it was.
    if (n < 1 || n > int(state.laid.size()))
        return;
    state.laid[std::size_t(n - 1)].caption.reset();
    // Removes every stacking entry for that caption.
    std::erase(state.stacking, SheetItem{SheetPart::Caption, n});
    sheet.restore(state);
}

std::vector<int> captionNumbers(const SheetModel& sheet)
{
    // 0 is listed without asking the model about it.
    std::vector<int> numbers{0};
    // Numbers 1 to maxid are probed in turn, so the list is ascending: captions on 2 and 5 give
    // {0, 2, 5}.
    for (int n = 1; n <= sheet.maxid(); ++n)
        if (sheet.caption(n))
            numbers.push_back(n);
    return numbers;
}

SheetPiece imagex(Form2& form, int n)
{
    return {form, {SheetPart::Slot, n}};
}

SheetPiece labelx(Form2& form, int n)
{
    return {form, {SheetPart::Caption, n}};
}

SheetPiece label1(Form2& form)
{
    return {form, {SheetPart::Title, 0}};
}

SheetPiece findPiece(Form2& form, const QString& name)
{
    if (name == QLatin1String("Label1"))
        return label1(form);
    // The pattern is built once for all calls. It is anchored and case-sensitive: "Imagex(12)"
    // gives Imagex and 12, while "imagex(12)" or "Imagex(12) " match nothing.
    static const QRegularExpression element(QStringLiteral("^(Imagex|Labelx)\\((\\d+)\\)$"));
    const QRegularExpressionMatch match = element.match(name);
    if (!match.hasMatch())
        return {};
    const int n = match.captured(2).toInt();
    return match.captured(1) == QLatin1String("Imagex") ? imagex(form, n) : labelx(form, n);
}

TwipsRect twipsGeometry(const SheetPiece& piece)
{
    const QRect px = piece.geometry();
    const TwipsScale scale = screenScale();
    TwipsRect rect{scale.toTwipsX(px.x()), scale.toTwipsY(px.y()), scale.toTwipsX(px.width()),
                   scale.toTwipsY(px.height())};
    // Away from zoom 1 the model's twips are not compared, and the converted pixels stand.
    if (!piece || piece.canvas()->zoom() != 1)
        return rect;
    // The model's own twips where they give the same pixels, as a control keeps them.
    const SheetModel& sheet = piece.canvas()->model();
    const SheetItem item = piece.item();
    QRectF own;
    if (item.part == SheetPart::Slot) {
        own = sheet.slot(item.number)->place;
    } else {
        const SheetCaption& caption =
            item.part == SheetPart::Title ? sheet.title() : *sheet.caption(item.number);
        // A caption keeps its place, but its size is computed by the model.
        own = {caption.place, sheet.captionSize(caption)};
    }
    // Each value is replaced on its own, and only when the model's twips convert back to exactly
    // the pixel value. E.g. at 15 twips per pixel, a left of 1505 gives 100, so a child at x 100
    // keeps 1505 rather than 1500.
    if (scale.toPixelsX(own.left()) == px.x())
        rect.left = own.left();
    if (scale.toPixelsY(own.top()) == px.y())
        rect.top = own.top();
    if (scale.toPixelsX(own.width()) == px.width())
        rect.width = own.width();
    if (scale.toPixelsY(own.height()) == px.height())
        rect.height = own.height();
    return rect;
}

int stackIndex(const SheetPiece& piece)
{
    QAccessibleInterface* child = piece.accessible();
    // -1 for a null piece or an item outside the stacking.
    return child ? canvasInterface(piece.canvas())->indexOfChild(child) : -1;
}

SheetPiece pieceAt(Form2& form, QPoint globalPixels)
{
    // Only the canvas itself counts; a point over any other widget gives a null piece.
    if (QApplication::widgetAt(globalPixels) != form.picture1())
        return {};
    QAccessibleInterface* child =
        canvasInterface(form.picture1())->childAt(globalPixels.x(), globalPixels.y());
    if (!child)
        return {};
    // Found back among the canvas's children, which stand in the model's stacking order.
    const int index = canvasInterface(form.picture1())->indexOfChild(child);
    const std::vector<SheetItem>& stacking = form.picture1()->model().stacking();
    // A child index outside the model's stacking gives a null piece rather than an item.
    if (index < 0 || index >= int(stacking.size()))
        return {};
    return {form, stacking[std::size_t(index)]};
}

void clickOn(const SheetPiece& piece, QPoint at, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers)
{
    if (!piece)
        return;
    QWidget* top = piece.canvas()->window();
    // A null `at` means the centre, so the point (0, 0) itself cannot be asked for. The point is
    // relative to the piece and is mapped into the top-level window.
    const QPoint inWindow = piece.mapTo(top, at.isNull() ? piece.rect().center() : at);
    QTest::mouseMove(top->windowHandle(), inWindow);
    QTest::mouseClick(top->windowHandle(), button, modifiers, inWindow);
}

void doubleClickOn(const SheetPiece& piece, QPoint at)
{
    if (!piece)
        return;
    QWidget* top = piece.canvas()->window();
    const QPoint inWindow = piece.mapTo(top, at.isNull() ? piece.rect().center() : at);
    QTest::mouseMove(top->windowHandle(), inWindow);
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, inWindow);
}

} // namespace kumi::test
