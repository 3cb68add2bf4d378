// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/formwindow.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kumi {

class ImageBox;
class Label;
class Program;
class RubberOverlay;
class ViewerMouse;
struct FitBox;

// Decodes a picture file at `target` pixels (empty: its own size); nullopt when it cannot.
using PictureDecoder = std::function<std::optional<QImage>(const QString& path, QSize target)>;

// The single-picture window: one picture of the sheet enlarged, borderless over the whole
// screen, with its number label and the readout labels. Enlarging, the display modes,
// stepping and the slideshow build their sequences from the steps below.
class Form3 : public FormWindow
{
    Q_OBJECT
public:
    explicit Form3(Program& program);
    ~Form3() override;

    ImageBox* image1() const { return m_image1; }
    // The picture's number, above its top left corner.
    Label* numberLabel() const { return label(QStringLiteral("Label3")); }
    // The readouts: the pointer's place at the press and as it moves, and what a drag does.
    Label* pressXLabel() const { return label(QStringLiteral("Label1")); }
    Label* pressYLabel() const { return label(QStringLiteral("Label2")); }
    Label* pointerXLabel() const { return label(QStringLiteral("Label5")); }
    Label* pointerYLabel() const { return label(QStringLiteral("Label6")); }
    Label* actionLabel() const { return label(QStringLiteral("Label9")); }
    std::array<Label*, 5> readoutLabels() const
    {
        return {pressXLabel(), pressYLabel(), pointerXLabel(), pointerYLabel(), actionLabel()};
    }
    // A label by its objectName (Label1, Label2, Label3, Label5, Label6 or Label9), for
    // tests and assistive technology.
    Label* label(const QString& name) const;
    RubberOverlay* overlay() const { return m_overlay; }
    ViewerMouse& mouse() { return *m_mouse; }
    // The file the picture on show came from; empty for a picture from elsewhere.
    QString shownPath() const { return m_shownPath; }

    // The number the number label shows, or nullopt when it holds none.
    std::optional<int> shownNumber() const;
    void setNumberCaption(const QString& caption);
    // The number label 200 twips above the picture's top left corner.
    void placeLabel3();
    // Notes display 0 none, 1 all readouts, 2 the number only.
    void applyNotes(int item);

    // The window as display mode `mode` has it: normal over the screen from 300 twips
    // above its top (mode 0), else maximized. Never shows a hidden window.
    void applyWindowRow(int mode);
    // The picture's stretch and place of a display mode other than 2.
    void applyPictureRow(int mode);
    // Stretch off: the picture takes its own size (that of its file when it came from one).
    void takeOwnSize();
    void centreOnScreen();

    // fitpicture(n): sizes the picture into the fitting box by the proportions of sheet
    // slot n; false when slot n holds no picture or the size cannot be computed.
    bool fitpicture(int number);
    // Loads a picture file into the picture, decoded at the size it is shown (its own size
    // when not stretched) and turned by the quarter turns clockwise the user gave it on the
    // sheet; false, the picture unchanged, when it cannot be read. `decode` may hand over a
    // picture decoded ahead (at the size as the file is upright); without it the file is
    // decoded here.
    bool loadFile(const QString& path, const PictureDecoder& decode = {}, int turns = 0);
    // The own-size display of mode 2: window maximized, stretch off, the file loaded at its
    // own size and centred on the screen; false when the file cannot be read.
    bool showOwnSize(const QString& path, const PictureDecoder& decode = {}, int turns = 0);
    // The quarter turns clockwise sheet picture n was given; 0 when it is not on the sheet.
    int pictureTurns(int number) const;
    // Picture n's file in the display mode: at its own size and centred in mode 2, else
    // fitted by sheet slot n and decoded at that size. False when it cannot be shown; a
    // number erased from the sheet has no proportions to fit by and fails whole, so that
    // the file, the shape and the number shown always belong together.
    bool loadNumber(int number, const PictureDecoder& decode = {});
    // The pixels loadNumber(number) would decode picture n at with the display mode, box and
    // stretch as they are now (empty: its own size), as its file is upright (before its
    // turn); nullopt when it could not be fitted. Touches nothing.
    std::optional<QSize> decodeSizeFor(int number) const;
    // The picture emptied (a file that could not be shown leaves nothing behind).
    void emptyPicture();
    // A picture from elsewhere (the clipboard), shown as it is.
    void setForeignPicture(const QImage& picture);

    // The fitting box taken from the picture's size, or from the free-size frame; false
    // (the box unchanged) when a side is zero.
    bool takeBoxFromPicture();
    bool takeBoxFromFreeFrame();
    // The box the enlarge command fits into in display mode `mode` (not 2): the mode's own
    // area, or the free size after a right-button drag since the mode was chosen.
    bool takeBoxForEnlarging(int mode);
    // A free size was dragged with the right button (true) or a mode chosen (false).
    void setFreeSizeGiven(bool given) { m_freeSizeGiven = given; }

    // The picture on show at its full own size: its file decoded whole when it came from
    // one, else the picture as it is.
    QImage fullPicture() const;

    void hidePicture();
    void showPicture();
    // Clears what was drawn on the window surface.
    void clearDrawing();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize shownPixels() const;
    // The file on show decoded again at `target` (empty: its own size), turned as shown.
    std::optional<QImage> loadShownFile(QSize target) const;
    // The pixels to decode at for a picture box of `box` pixels, its border included.
    QSize decodePixels(QSize box) const;
    // fitpicture's size in twips for slot n.
    std::optional<QSizeF> fittedTwips(int number) const;
    bool storeBox(const std::optional<FitBox>& box);

    Program& m_program;
    ImageBox* m_image1;
    RubberOverlay* m_overlay;
    std::unique_ptr<ViewerMouse> m_mouse;
    // The file the picture came from, and whether it was decoded at its own size.
    QString m_shownPath;
    int m_shownTurns = 0;
    bool m_decodedWhole = true;
    bool m_freeSizeGiven = false;
};

} // namespace kumi
