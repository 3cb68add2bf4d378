// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace kumi {

class Form2;
class ImageBox;
class Label;
class SheetModel;
struct CaptionLook;
struct SheetItem;

// Keeps the controls of the sheet window showing the sheet model: a slot laid in the
// model becomes a picture control Imagex(n), a caption a label Labelx(n); places, texts,
// looks, visibility, what lies on what and the sheet's size and colour follow each change.
class SheetControls : public QObject
{
    Q_OBJECT
public:
    // Takes the title's, the templates' and the sheet's designed values from the window
    // into the model; a sheet still in the model from an earlier window is emptied.
    SheetControls(SheetModel& model, Form2& form2);

    // How a label on the sheet looks, as the model writes it.
    static CaptionLook lookOf(const Label& label);
    static void applyLook(Label& label, const CaptionLook& look);
    // Gives `box` the sheet's picture frame (that of the slot template), now and at each
    // change: the preview and the single-picture view show a picture as the sheet would.
    static void followPictureFrame(const SheetModel& model, ImageBox& box);

private:
    void slotChanged(int n, unsigned changes);
    void captionChanged(int n, unsigned changes);
    void titleChanged(unsigned changes);
    void raise(const SheetItem& item);
    void sheetChanged();

    SheetModel& m_model;
    Form2& m_form2;
};

} // namespace kumi
