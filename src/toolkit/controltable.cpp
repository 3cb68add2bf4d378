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

void applyColours(QWidget* widget, const ControlSpec& spec)
{
    if (auto* label = qobject_cast<Label*>(widget)) {
        if (spec.backColour)
            label->setBackColour(*spec.backColour);
        if (spec.foreColour)
            label->setForeColour(*spec.foreColour);
        return;
    }
    if (!spec.backColour && !spec.foreColour)
        return;
    QPalette pal = widget->palette();
    if (spec.backColour) {
        const QColor colour = toQColor(*spec.backColour);
        pal.setColor(QPalette::Button, colour);
        pal.setColor(QPalette::Base, colour);
        pal.setColor(QPalette::Window, colour);
        widget->setAutoFillBackground(true);
    }
    if (spec.foreColour) {
        const QColor colour = toQColor(*spec.foreColour);
        pal.setColor(QPalette::ButtonText, colour);
        pal.setColor(QPalette::Text, colour);
        pal.setColor(QPalette::WindowText, colour);
    }
    widget->setPalette(pal);
}

QWidget* makeWidget(QWidget* parent, const ControlSpec& spec)
{
    switch (spec.kind) {
    case ControlKind::Button:
        return new QPushButton(spec.caption, parent);
    case ControlKind::CheckBox:
        return new QCheckBox(spec.caption, parent);
    case ControlKind::Label: {
        auto* label = new Label(parent);
        label->setText(spec.caption);
        label->setAccessibleName(spec.caption);
        return label;
    }
    case ControlKind::TextBox:
        return new QLineEdit(spec.caption, parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setEditText(spec.caption);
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
        return new QGroupBox(spec.caption, parent);
    }
    return nullptr;
}

} // namespace

QWidget* createControl(QWidget* parent, const ControlSpec& spec)
{
    QWidget* container = parent;
    if (!spec.parentName.isEmpty()) {
        if (auto* named = parent->findChild<QWidget*>(spec.parentName))
            container = named;
    }
    QWidget* widget = makeWidget(container, spec);
    widget->setObjectName(spec.name);
    if (!spec.fontName.isEmpty() || spec.fontSize > 0) {
        QFont font = widget->font();
        if (!spec.fontName.isEmpty())
            font.setFamily(spec.fontName);
        if (spec.fontSize > 0)
            font.setPointSizeF(spec.fontSize);
        font.setBold(spec.bold);
        widget->setFont(font);
    }
    applyColours(widget, spec);
    setTwipsGeometry(widget, spec.rect);
    if (auto* label = qobject_cast<Label*>(widget))
        label->setAutoSize(spec.autoSize);
    return widget;
}

void createControls(QWidget* parent, const std::vector<ControlSpec>& table)
{
    for (const ControlSpec& spec : table)
        createControl(parent, spec);
}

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
