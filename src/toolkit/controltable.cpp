// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controltable.h"

#include "toolkit/colors.h"
#include "toolkit/fonts.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kumi {

namespace {

// Labels take their colours through their own setters and return early, so they never get the
// palette changes below. Other widgets get one colour written into the button, field and window
// roles, which covers whichever of those roles the widget kind paints with.
void applyColours(QWidget* widget, const ControlSpec& row)
{
    if (auto* label = qobject_cast<Label*>(widget)) {
        if (row.backColour)
            label->setBackColour(*row.backColour);
        if (row.foreColour)
            label->setForeColour(*row.foreColour);
        return;
    }
    // With neither colour given, the widget keeps the palette it inherits and its background
    // filling is left as it was.
    if (!row.backColour && !row.foreColour)
        return;
    QPalette pal = widget->palette();
    if (row.backColour) {
        const QColor colour = toQColor(*row.backColour);
        pal.setColor(QPalette::Button, colour);
        pal.setColor(QPalette::Base, colour);
        pal.setColor(QPalette::Window, colour);
        // A plain widget does not paint its Window role unless it fills its background, so without
        // this the back colour would not show.
        widget->setAutoFillBackground(true);
    }
    if (row.foreColour) {
        const QColor colour = toQColor(*row.foreColour);
        pal.setColor(QPalette::ButtonText, colour);
        pal.setColor(QPalette::Text, colour);
        pal.setColor(QPalette::WindowText, colour);
    }
    widget->setPalette(pal);
}

// The caption becomes the text of buttons, check boxes, text boxes and frame titles, and image and
// picture boxes ignore it. The combo box is editable with NoInsert, so the caption shows as its
// edit text and pressing Enter adds no item to its list.
QWidget* makeWidget(QWidget* parent, const ControlSpec& row)
{
    switch (row.kind) {
    case ControlKind::Button:
        return new QPushButton(row.caption, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(row.caption, parent);
    case ControlKind::Label: {
        auto* label = new Label(parent);
        label->setText(row.caption);
        label->setAccessibleName(row.caption);
        return label;
    }
    case ControlKind::TextBox:
        return new QLineEdit(row.caption, parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setEditText(row.caption);
        return combo;
    }
    case ControlKind::Image:
        return new ImageBox(parent);
    case ControlKind::PictureBox: {
        auto* box = new QWidget(parent);
        box->setAutoFillBackground(true);
        return box;
    }
    case ControlKind::Frame:
        return new QGroupBox(row.caption, parent);
    }
    return nullptr;
}

} // namespace

// findChild searches all descendants of `parent` by object name, so the named container must come
// earlier in the table. An unknown name, or one not yet created, silently falls back to `parent`
// itself.
QWidget* createControl(QWidget* parent, const ControlSpec& row)
{
    QWidget* container = parent;
    if (!row.parentName.isEmpty()) {
        if (auto* named = parent->findChild<QWidget*>(row.parentName))
            container = named;
    }
    QWidget* widget = makeWidget(container, row);
    widget->setObjectName(row.name);
    // The font changes only when a name or a size is given. A row with an empty name, size 0 and
    // bold true keeps the inherited font unbolded. When a name or size is given, bold is set
    // either way, so bold false clears an inherited bold.
    if (!row.fontName.isEmpty() || row.fontSize > 0) {
        QFont font = widget->font();
        if (!row.fontName.isEmpty())
            font.setFamily(row.fontName);
        if (row.fontSize > 0)
            font.setPointSizeF(row.fontSize);
        font.setBold(row.bold);
        widget->setFont(font);
    }
    applyColours(widget, row);
    setTwipsGeometry(widget, row.rect);
    if (auto* label = qobject_cast<Label*>(widget))
        label->setAutoSize(row.autoSize);
    return widget;
}

// Rows are created strictly in table order, which is what lets a row's parentName refer to an
// earlier row. The returned widgets are dropped, so they are found again by object name.
void createControls(QWidget* parent, const std::vector<ControlSpec>& table)
{
    for (const ControlSpec& row : table)
        createControl(parent, row);
}

// Kinds are tried in this order. Check boxes and push buttons both answer through QAbstractButton,
// and an editable combo gives its edit text. A plain QWidget picture box, or any other kind, gives
// an empty string.
QString controlCaption(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return {};
}

} // namespace kumi
