// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheetcontrols.h"

#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "toolkit/colors.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QFileInfo>

namespace kumi {

SheetControls::SheetControls(SheetModel& model, Form2& form2)
    : QObject(&form2), m_model(model), m_form2(form2)
{
    // The scale is set before anything is measured, because caption sizes are converted from the
    // screen's pixels with it.
    m_model.setScale(screenScale());
    // The model's signals from these setup steps reach no handler of this object, because the
    // connections are made last. The window's controls already show these designed values.
    m_model.eraseAll();
    const TwipsRect sheet = twipsGeometry(form2.picture1());
    m_model.setSize({sheet.width, sheet.height});
    m_model.setBackground(fromQColor(form2.picture1()->palette().color(QPalette::Window)));
    // Picture control 0 and label 0 are the templates: their frame, place and look become the
    // model's slot and caption templates.
    const ImageBox& slotTemplate = *form2.imagex(0);
    const TwipsRect templatePlace = twipsGeometry(&slotTemplate);
    m_model.setSlotTemplateFramed(slotTemplate.borderStyle() != 0);
    m_model.setSlotTemplatePlace(
        {templatePlace.left, templatePlace.top, templatePlace.width, templatePlace.height});
    // From here on, picture control 0 takes its frame from the model.
    followPictureFrame(m_model, *form2.imagex(0));
    m_model.setCaptionTemplate(lookOf(*form2.labelx(0)));
    const Label& title = *form2.label1();
    const TwipsRect place = twipsGeometry(&title);
    // The title gets kind 0 and is shown only if its label is not hidden in the design.
    m_model.setTitle(
        {0, title.caption(), {place.left, place.top}, lookOf(title), !title.isHidden()});

    connect(&model, &SheetModel::slotChanged, this, &SheetControls::slotChanged);
    connect(&model, &SheetModel::captionChanged, this, &SheetControls::captionChanged);
    connect(&model, &SheetModel::titleChanged, this, &SheetControls::titleChanged);
    connect(&model, &SheetModel::raised, this, &SheetControls::raise);
    connect(&model, &SheetModel::sheetChanged, this, &SheetControls::sheetChanged);
}

CaptionLook SheetControls::lookOf(const Label& label)
{
    // A back style of 1 counts as opaque, and any border style other than 0 counts as framed.
    return {label.font(), label.backStyle() == 1, label.backColour(), label.foreColour(),
            label.borderStyle() != 0};
}

void SheetControls::applyLook(Label& label, const CaptionLook& look)
{
    // Each property is written only when it differs, so a look that did not change leaves the
    // label untouched. A back style other than 0 or 1 never equals the bool and is rewritten to 0
    // or 1.
    if (label.font() != look.font)
        label.setFont(look.font);
    if (label.backStyle() != int(look.opaque))
        label.setBackStyle(look.opaque ? 1 : 0);
    if (label.backColour() != look.backColour)
        label.setBackColour(look.backColour);
    if (label.foreColour() != look.foreColour)
        label.setForeColour(look.foreColour);
    if (label.borderStyle() != int(look.framed))
        label.setBorderStyle(look.framed ? 1 : 0);
}

void SheetControls::followPictureFrame(const SheetModel& model, ImageBox& box)
{
    // The lambda holds `model` and `box` by reference. With `box` as the context object, the
    // connection ends when the box is destroyed.
    const auto apply = [&model, &box] { box.setBorderStyle(model.slotTemplateFramed() ? 1 : 0); };
    apply();
    connect(&model, &SheetModel::slotChanged, &box, [apply](int n, unsigned changes) {
        // Only the slot template's look changes carry its frame, because setSlotTemplateFramed
        // announces itself as (0, ChangeLook).
        if (n == 0 && (changes & ChangeLook))
            apply();
    });
}

void SheetControls::slotChanged(int n, unsigned changes)
{
    // For the template only its place is followed here; its frame is handled through
    // followPictureFrame.
    if (n == 0) {
        if (changes & ChangePlace)
            setTwipsGeometry(m_form2.imagex(0), twipsRect(m_model.slotTemplatePlace()));
        return;
    }
    // An erased slot is no longer in the model, so its control is unloaded without looking the
    // slot up.
    if (changes & ChangeErased) {
        m_form2.imagexArray().unload(n);
        return;
    }
    const SheetSlot* slot = m_model.slot(n);
    // A gap, or a slot erased since the change was announced, has nothing to show.
    if (!slot)
        return;
    ImageBox* box = m_form2.imagex(n);
    if (changes & ChangeAdded) {
        // An added slot reuses an existing control n or loads one. Its accessible name is the
        // number and the file name, for example "3 photo.jpg".
        box = box ? box : m_form2.loadImagex(n);
        if (!box)
            return;
        box->setBorderStyle(slot->framed ? 1 : 0);
        box->setPicture(slot->bitmap);
        box->setAccessibleName(
            QStringLiteral("%1 %2").arg(n).arg(QFileInfo(slot->path).fileName()));
    }
    // A place or picture change for a slot that has no control is ignored.
    if (!box)
        return;
    // The geometry is re-applied for every change, including ChangePicture, because placeSlot
    // always sets a new place as well.
    setTwipsGeometry(box, twipsRect(slot->place));
    // The control is shown only after it is placed, so a new picture never appears at a stale
    // position.
    if (changes & ChangeAdded)
        box->show();
}

void SheetControls::captionChanged(int n, unsigned changes)
{
    // Erasure is tested first, so an erasure announced for any number unloads that label.
    if (changes & ChangeErased) {
        m_form2.labelxArray().unload(n);
        return;
    }
    if (n == 0) {
        // The template label follows only its look; its text and place stay as designed.
        applyLook(*m_form2.labelx(0), m_model.captionTemplate());
        return;
    }
    const SheetCaption* caption = m_model.caption(n);
    if (!caption)
        return;
    Label* label = m_form2.labelx(n);
    // Only an addition loads a missing label; other changes to a caption without a label are
    // dropped below.
    if (changes & ChangeAdded)
        label = label ? label : m_form2.loadLabelx(n);
    if (!label)
        return;
    if (changes & (ChangeAdded | ChangeLook))
        applyLook(*label, caption->look);
    if (changes & (ChangeAdded | ChangePlace))
        moveTwips(label, caption->place.x(), caption->place.y());
    // A fitted caption's writing follows its font too.
    if (changes & (ChangeAdded | ChangeText | ChangeLook))
        label->setCaption(m_model.captionWriting(n));
    // Visibility is applied last, after the look, place and text are already set.
    if (changes & (ChangeAdded | ChangeShown))
        label->setVisible(caption->shown);
}

void SheetControls::titleChanged(unsigned changes)
{
    // The title label always exists, so no null check is made. Each flag is applied on its own,
    // and setTitle sends all four at once.
    Label* label = m_form2.label1();
    const SheetCaption& title = m_model.title();
    if (changes & ChangeLook)
        applyLook(*label, title.look);
    if (changes & ChangeText)
        label->setCaption(title.text);
    if (changes & ChangePlace)
        moveTwips(label, title.place.x(), title.place.y());
    if (changes & ChangeShown)
        label->setVisible(title.shown);
}

void SheetControls::raise(const SheetItem& item)
{
    // The title's label is the default: a Title item, or any other part, raises label1. A slot or
    // caption without a control leaves a null pointer and nothing is raised.
    QWidget* widget = m_form2.label1();
    if (item.part == SheetPart::Slot)
        widget = m_form2.imagex(item.number);
    else if (item.part == SheetPart::Caption)
        widget = m_form2.labelx(item.number);
    if (widget)
        widget->raise();
}

void SheetControls::sheetChanged()
{
    QWidget* sheet = m_form2.picture1();
    const TwipsRect place = twipsGeometry(sheet);
    const QSizeF size = m_model.size();
    // Resizes only when the size differs; the palette is set on every call.
    if (place.width != size.width() || place.height != size.height())
        resizeTwips(sheet, size.width(), size.height());
    QPalette colours = sheet->palette();
    colours.setColor(QPalette::Window, toQColor(m_model.background()));
    sheet->setPalette(colours);
}

} // namespace kumi
