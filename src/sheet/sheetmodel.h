// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kumi {

// How a caption or the album title looks. Colours are written &H00BBGGRR.
struct CaptionLook
{
    QFont font;
    bool opaque = true;
    std::uint32_t backColour = 0x8000000F;
    std::uint32_t foreColour = 0x80000012;
    bool framed = false;

    friend bool operator==(const CaptionLook&, const CaptionLook&) = default;
};

// A caption under a picture, or the album title: its text sized to the writing.
struct SheetCaption
{
    int kind = 0; // the caption kind it was made with (labelno)
    QString text;
    QPointF place; // left, top on the sheet, in twips
    CaptionLook look;
    bool shown = true;
    // The user wrote the text: making captions again leaves it unless the user agrees.
    bool edited = false;

    friend bool operator==(const SheetCaption&, const SheetCaption&) = default;
};

// A picture slot: its file, the slot bitmap and its place on the sheet.
struct SheetSlot
{
    int number = 0;
    QString path;
    QImage bitmap;
    // The file's own size in hundredths of a millimetre: the bitmap takes the slot's shape,
    // which equal spacing stretches, so the picture's proportions come from here.
    QSize ownSize;
    QRectF place; // on the sheet, in twips
    bool framed = false;
    bool erased = false;
    std::optional<SheetCaption> caption;
    // Quarter turns clockwise (0 to 3) the user gave the picture, on top of its file's own
    // orientation: the bitmap is decoded turned, and so is every view of its file.
    int turns = 0;
};

// The picture's own size as the slot shows it, in hundredths of a millimetre: the file's own
// size, width and height swapped by an odd turn; empty when the slot keeps none.
QSize shownOwnSize(const SheetSlot& slot);

enum class SheetPart { Slot, Caption, Title };

// One thing drawn on the sheet: slot n, caption n or the title (number 0).
struct SheetItem
{
    SheetPart part = SheetPart::Slot;
    int number = 0;

    friend bool operator==(const SheetItem&, const SheetItem&) = default;
};

// Everything the sheet holds as a document, as values: what undo puts back. The slot
// bitmaps are shared with the model (a copy costs no pixels).
struct SheetState
{
    QSizeF size;
    std::uint32_t background = 0x8000000F;
    std::vector<SheetSlot> laid; // every slot laid since the sheet was emptied, by number
    bool slotTemplateFramed = false;
    QRectF slotTemplatePlace;
    CaptionLook captionTemplate;
    SheetCaption title;
    std::vector<SheetItem> stacking;
    int selection = 0;
    std::vector<int> order; // the pictures on the sheet, first to last
    bool captionsFitted = false;
};

// The same document: bitmaps compared by identity (a bitmap is never changed in place),
// everything else by value.
bool sameState(const SheetState& a, const SheetState& b);

// What a change touched, so that a view updates only that.
enum SheetChange : unsigned {
    ChangeAdded = 1,
    ChangePlace = 2,
    ChangeText = 4,
    ChangeLook = 8,
    ChangeShown = 16,
    ChangeErased = 32,
    ChangePicture = 64, // the slot bitmap was made anew (a new size)
};

// The composed sheet as data: the picture slots by number, their captions, the album
// title, the sheet's size and colour, the order things lie on each other and the
// selection. Places and sizes in twips; numbers run from 1 and are never reused until
// the sheet is emptied. Every change is announced.
class SheetModel : public QObject
{
    Q_OBJECT
public:
    explicit SheetModel(QObject* parent = nullptr);

    // Twips per pixel of the screen the sheet is shown on: captions are sized to their
    // writing in its pixels.
    void setScale(const TwipsScale& scale) { m_scale = scale; }
    const TwipsScale& scale() const { return m_scale; }

    // The sheet
    QSizeF size() const { return m_size; }
    void setSize(QSizeF twips);
    std::uint32_t background() const { return m_background; }
    void setBackground(std::uint32_t colour);

    // Slots. maxid is the highest number laid since the sheet was last emptied.
    int maxid() const { return int(m_slots.size()); }
    // Slot n when it lies on the sheet (laid and not erased), else nullptr.
    const SheetSlot* slot(int n) const;
    // Every slot ever laid since the sheet was emptied, erased ones too, by number.
    const std::vector<SheetSlot>& laidSlots() const { return m_slots; }
    // Lays slot `n` on top of everything; `n` must be above maxid. Numbers skipped on
    // the way stay gaps, as erased ones do.
    bool addSlot(int n, const QString& path, const QImage& bitmap, const QRectF& place,
                 QSize ownSize = {}, int turns = 0);
    bool moveSlot(int n, QPointF leftTop);
    // Places slot n at `place` with `bitmap` made for its size; its caption keeps its place
    // relative to the picture's top left corner.
    bool placeSlot(int n, const QRectF& place, const QImage& bitmap);
    // Turns the picture of slot n to `turns` quarter turns clockwise (0 to 3), placed at
    // `place` with `bitmap` decoded so turned; its caption keeps its place relative to the
    // picture's top left corner.
    bool turnSlot(int n, int turns, const QRectF& place, const QImage& bitmap);
    // Erases slot n and its caption; its number stays a gap.
    bool eraseSlot(int n);
    // Erases every slot and caption, hides the title and empties the selection; the next
    // slot is number 1 again.
    void eraseAll();
    // The slot template (slot 0): new slots take its frame, and the first of a row its
    // left; the layout step puts its top at the top margin. The windows that show a
    // single picture take the same frame. Each setting is announced, as a change of
    // slot 0, even when the value stays.
    bool slotTemplateFramed() const { return m_slotFramed; }
    void setSlotTemplateFramed(bool framed);
    const QRectF& slotTemplatePlace() const { return m_slotTemplatePlace; }
    void setSlotTemplatePlace(const QRectF& place);

    // Captions
    const SheetCaption* caption(int n) const;
    // The look new captions take.
    const CaptionLook& captionTemplate() const { return m_captionTemplate; }
    // Gives slot n a caption in the template's look, on top of everything.
    bool addCaption(int n, int kind, const QString& text, QPointF leftTop);
    // The user's own text for caption n: it counts as edited from now on.
    bool setCaptionText(int n, const QString& text);
    // Caption n made again, of `kind`, with `text`: no longer edited; its place stays.
    bool remakeCaption(int n, int kind, const QString& text);
    // Whether any caption on the sheet holds text the user wrote.
    bool hasEditedCaptions() const;
    // Captions shortened to their picture's width ("見出しを画像の幅に収める"): each shows
    // the middle of a text wider than its picture as "…", keeping the extension. The texts
    // themselves stay whole.
    bool captionsFitted() const { return m_captionsFitted; }
    void setCaptionsFitted(bool fitted);
    // What caption n shows: its text, fitted to its picture's width while captions are
    // fitted. Empty when there is no caption n.
    QString captionWriting(int n) const;
    // Caption n's size in twips as it is shown (captionWriting).
    QSizeF captionSize(int n) const;
    bool moveCaption(int n, QPointF leftTop);
    bool setCaptionShown(int n, bool shown);
    void setAllCaptionsShown(bool shown);
    // Changes the template's look alone, or the template's and every caption's.
    void setTemplateFramed(bool framed);
    void setCaptionsOpaque(bool opaque);
    void setCaptionsFramed(bool framed);
    void setCaptionsFontPoints(double points);
    void setCaptionsBackColour(std::uint32_t colour);
    void setCaptionTemplate(const CaptionLook& look);

    // The album title
    const SheetCaption& title() const { return m_title; }
    void setTitle(const SheetCaption& title);
    void setTitleText(const QString& text);
    void moveTitle(QPointF leftTop);
    void setTitleShown(bool shown);
    void setTitleLook(const CaptionLook& look);
    // A size must be above zero and at most 2048 points, a font name not blank; false
    // when refused, the title unchanged.
    bool setTitleFontPoints(double points);
    bool setTitleFontName(const QString& family);

    // A caption's or the title's size in twips: its writing in its font, with the frame.
    QSizeF captionSize(const SheetCaption& caption) const;

    // What lies on what, bottom first: each new slot and caption goes on top; raising
    // puts an item on top.
    const std::vector<SheetItem>& stacking() const { return m_stacking; }
    void raise(SheetItem item);
    // Puts the items in `order`, bottom first, in one pass: as raising each item from the
    // first that lies elsewhere on, in order, would (`raised` is told for those). False, and
    // nothing changes, unless `order` holds every item on the sheet once.
    bool restack(const std::vector<SheetItem>& order);

    // The sheet's order: the numbers of the pictures on the sheet, first to last. A picture
    // laid goes last; its number stays its own wherever it moves in the order.
    const std::vector<int>& order() const { return m_order; }
    // False, and nothing changes, unless `order` holds every picture on the sheet once.
    bool setOrder(const std::vector<int>& order);

    // The document as it is now, and the document put back: every difference is announced
    // as the change that makes it, so that views follow.
    SheetState state() const;
    void restore(const SheetState& state);

    // The selected picture number, or 0 when nothing is selected.
    int selection() const { return m_selection; }
    // Selects picture n when it lies on the sheet; 0 empties the selection.
    bool setSelection(int n);

signals:
    void sheetChanged();
    // Slot n changed; number 0 is the template.
    void slotChanged(int n, unsigned changes);
    // Caption n changed; number 0 is the template.
    void captionChanged(int n, unsigned changes);
    void titleChanged(unsigned changes);
    void raised(kumi::SheetItem item);
    void orderChanged();
    void selectionChanged(int n);

private:
    SheetSlot* liveSlot(int n);
    SheetCaption* liveCaption(int n);
    void removeFromStacking(SheetPart part, int n);
    template <typename Change> void changeLooks(Change change);
    template <typename Change> bool changeCaption(int n, unsigned changes, Change change);

    TwipsScale m_scale;
    QSizeF m_size;
    std::uint32_t m_background = 0x8000000F;
    std::vector<SheetSlot> m_slots;
    bool m_slotFramed = false;
    QRectF m_slotTemplatePlace;
    CaptionLook m_captionTemplate;
    SheetCaption m_title;
    std::vector<SheetItem> m_stacking{{SheetPart::Title, 0}};
    int m_selection = 0;
    std::vector<int> m_order;
    bool m_captionsFitted = false;
};

} // namespace kumi
