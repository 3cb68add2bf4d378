// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/settingsfile.h"
#include "export/sheetfile.h"
#include "layout/layoutoptions.h"
#include "layout/sheethistory.h"
#include "layout/sheetorder.h"
#include "layout/slotpreparer.h"
#include "layout/snapshotstep.h"
#include "sheet/sheetmodel.h"
#include "toolkit/screen.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kumi {

// Composes the sheet: owns the sheet model, the layout options, the five settings values
// and the selection (in the model), and lays files and reopens sheet files into the model.
// Windows and the command line are its editors and views: they set options and start
// work here, and follow its signals. Knows no widget. Places and sizes in twips.
// The message naming the files a layout could not lay as pictures.
QString skippedFilesMessage(const QStringList& fileNames);

// The name of a turn of `quarterTurns` clockwise (1 to 3), as its menu item reads:
// "右に90度回転", "180度回転", "左に90度回転".
QString turnName(int quarterTurns);

class Composer : public QObject
{
    Q_OBJECT
public:
    explicit Composer(QObject* parent = nullptr);
    ~Composer() override;

    SheetModel& sheet() { return m_sheet; }
    const SheetModel& sheet() const { return m_sheet; }

    // The screen the sheet is shown on: its width sets the sheet width rule's widths, its
    // height the sheet's least height, its scale the slot bitmaps' pixels.
    const ScreenTwips& screen() const { return m_screen; }
    void setScreen(const ScreenTwips& screen);
    // Device pixels a pixel for the slot bitmaps made from now on.
    void setDevicePixelRatio(double ratio) { m_devicePixelRatio = ratio; }
    // Threads a layout decodes on; 0 decodes each file when it is laid.
    void setWorkers(int workers) { m_workers = workers; }

    // A fresh sheet as start-up makes it: one screen wide and high, the templates framed.
    void startSheet();

    // The options. Each setter applies its rule to the model at once and announces it.
    const LayoutOptions& options() const { return m_options; }
    // Puts `options` in force as they are, without the menus' rules (a script, a test).
    void setOptions(const LayoutOptions& options);
    void setPictureSize(double width, double height);
    void choosePictureSizeItem(int index);
    void chooseSheetWidth(int index);
    void chooseSpacing(int index);
    // "両端揃えで並べる" on or off. A sheet holding pictures is laid again at once, in
    // justified rows, or by the layout's rules with each picture at the set height.
    void chooseJustified(bool justified);
    void choosePictureFrame(bool framed);
    // Caption menu item 0 to 5 and 7 to 10 sets the caption kind; 6 hides every caption
    // and the title.
    void chooseCaptionItem(int index);
    // The template of the caption kind "書式指定…" (captionFormatted).
    void setCaptionFormat(const QString& format);
    // "見出しを画像の幅に収める": captions shortened to their picture's width, on the sheet
    // (the model keeps it) and in every output.
    void setCaptionsFitted(bool fitted);
    // "撮影日時順に並べる": the files of the layouts from now on laid in the order taken.
    void setOrderTaken(bool ordered);
    // "見出しを付け直す": gives every picture on the sheet the caption of the caption kind
    // (and template) in force, as one step; a caption keeps its place and its look, and one
    // the user wrote keeps its text unless `replaceEdited`. The pictures' EXIF data is read
    // on a worker thread first; `recaptioned` tells the end. False, starting nothing, while a
    // layout, an opening or another re-captioning runs, or when the caption kind is 0.
    bool recaption(bool replaceEdited);
    bool isRecaptioning() const { return m_recaptioning; }
    // "全見出し呼出": every caption and the title shown again.
    void showAllCaptions();
    // Album title item 0 hides the title, 1 shows it.
    void chooseTitleItem(int index);
    void setTitleText(const QString& text) { m_sheet.setTitleText(text); }
    // "表示確認" on or off, for the files laid from now on, a layout running included.
    void setConfirmEach(bool confirm);

    // The five settings values and their labels (the settings file).
    const LayoutSettings& settings() const { return m_settings; }
    void setSettings(const LayoutSettings& settings);

    // The wrap width (sw) and the lowest bottom edge of the row being laid (maxtop).
    double wrapWidth() const { return m_wrapWidth; }
    double lowestEdge() const { return m_lowestEdge; }
    // Wraps the next pictures at `twips`, whatever the sheet's width.
    void setWrapWidth(double twips);

    // "詰めて並べ直す": lays every picture again in the sheet's order from the first place,
    // each at the size it has (justified rows when they are chosen), closing holes and
    // overlaps. Numbers stay; captions follow their pictures.
    void layAgain();
    // Moves picture `number` in the sheet's order and lays the pictures again; false when it
    // is not on the sheet or stays where it is.
    bool moveInOrder(int number, OrderMove move);

    // Turns picture `number` by `quarterTurns` clockwise (3: a quarter turn anticlockwise) as
    // one step named turnName(quarterTurns): the slot keeps its height and its top left
    // corner, and a quarter turn gives it the width of the turned picture's proportions at
    // that height; its caption stays with it. The bitmap is decoded anew, turned, from the
    // file on a worker thread, and the step is made when it comes (`turned`); a picture
    // that can no longer be read keeps its bitmap, turned. False, starting nothing, while a
    // layout or opening runs, while another turn is decoded, or when the picture is not on
    // the sheet.
    bool turnPicture(int number, int quarterTurns);
    bool isTurning() const { return m_turning; }

    // Erases every picture, caption and the selection and hides the title; the next
    // picture is number 1 at the top margin again, "無し" is marked.
    void eraseAll();

    // Asked before each file is laid while "表示確認" is on (options().confirmEach): its path
    // and its height / width; nullopt when it cannot be shown (it is skipped as
    // unreadable), else whether to lay it.
    using Confirmation = std::function<std::optional<bool>(const QString& path, double ratio)>;
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

    // Lays `paths` in order as new slots after the last, each at the size options'
    // size by the spacing rule, captioned by the caption kind, wrapping at the wrap width.
    // The files are decoded ahead on the thread pool; each is laid on this object's thread
    // while events go on. False, starting nothing, while a layout or opening runs, when the
    // size is not positive or `paths` is empty.
    bool lay(const QStringList& paths);
    // Stops laying or opening after the file at hand; what was laid stays.
    void cancel();
    // A layout or a sheet file's opening is running.
    bool isLaying() const { return m_run != nullptr; }

    // What a sheet file keeps of the options, settings and wrap.
    SheetLayout keptLayout() const;
    // Puts a kept sheet in place of the model's, with its options and settings, after
    // decoding its pictures on the thread pool; nothing changes when it is cancelled. The
    // selection is emptied. False, starting nothing, while a layout or opening runs.
    bool open(const KeptSheet& kept);

    // The sheet's history: every change to the sheet is a step that undo takes back.
    SheetHistory& history() { return m_history; }
    // The sheet and what the next layout reads beside it, as values.
    ComposerState state() const;
    // Puts a state back: the sheet, its marks, the wrap width and the lowest edge.
    void restore(const ComposerState& state);
    // Makes `change` one step named `name` of the history, when it changed the sheet. A step
    // made while another runs is part of it. Steps with the same non-empty `mergeKey` in a
    // row are one. A step made while a layout runs ends the layout's step so far first.
    void step(const QString& name, const std::function<void()>& change,
              const QString& mergeKey = {});
    // Takes back the last step, or makes it again; nothing while a layout or opening runs.
    void undo();
    void redo();
    // Forgets the history: the sheet was kept, opened or started anew.
    void startHistory() { m_history.clear(); }
    // Whether the user would lose work if the sheet went now: the model changed since the
    // sheet was started, kept or opened, and it holds a picture. An empty sheet loses
    // nothing.
    bool hasUnkeptChanges() const;
    // The sheet file the sheet was last kept in or opened from; empty when none.
    const QString& sheetPath() const { return m_sheetPath; }
    // The sheet is now as the sheet file `path` holds it: unchanged from here.
    void markKept(const QString& path);
    // The sheet holds work no sheet file holds (a sheet recovered after a crash).
    void markChanged();

signals:
    // The model changed: anything a sheet file keeps (the selection is not).
    void sheetEdited();
    // hasUnkeptChanges() or sheetPath() may have changed.
    void keptStateChanged();
    void optionsChanged();
    void settingsChanged();
    void layingChanged(bool laying);
    // `done` files of `total` taken.
    void progressed(int done, int total);
    // Slot `number` was laid from `path`.
    void slotLaid(int number, const QString& path);
    // A layout ended: the files that could not be laid as pictures, and whether it was
    // cancelled.
    void layingFinished(const QStringList& skipped, bool cancelled);
    // An opening ended: `opened` false when it was cancelled; `unreadable` holds the
    // pictures shown as empty frames.
    void openFinished(bool opened, const QStringList& unreadable);
    // A re-captioning (recaption) ended: its step is made.
    void recaptioned();
    // A turn (turnPicture) of picture `number` ended: `done` when its step is made, false
    // when the sheet changed under it meanwhile (the picture erased, moved or turned).
    void turned(int number, bool done);

private:
    struct Run;
    void takeNext();
    void takePrepared();
    void layPrepared(PreparedSlot prepared);
    void finishRun();
    void laySlot(const QString& path, const PreparedSlot& prepared, const QImage& bitmap,
                 double width);
    // The picture the next one is laid after: the last in the sheet's order, or nullptr (the
    // template) when slot `m` - 1 is not on the sheet.
    const SheetSlot* previousSlot(int m) const;
    // Justifies the row that ends with slot `last`, when it is a row laid from the row's
    // start; `lastRow` only shrinks a row that overfills.
    void justifyRowEndingAt(int last, bool lastRow);
    // Lays the pictures in `order` again from the first place: justified rows at `height`
    // when `justified`, else by the layout's rules at their sizes.
    void layInOrder(bool justified, double height, bool atSetHeight);
    // Puts slots at new places, each bitmap made anew where its size changes (decoded from
    // its file on the thread pool; the old bitmap stays where the file cannot be read).
    void placeSlots(const std::vector<int>& numbers, const std::vector<QRectF>& places);
    void addCaption(int number, const QString& text);
    // Prepares the files of the layout that runs and takes the first.
    void startPreparing();
    // Puts the texts a re-captioning made on the sheet, as one step.
    void finishRecaption();
    void startRun(std::unique_ptr<Run> run);
    void restoreKept(Run& run);
    // Pushes a step from `before` to now when anything changed.
    void recordStep(const QString& name, const ComposerState& before, const QString& mergeKey);
    // The layout step laid so far goes into the history, and the step goes on from now.
    void recordLayoutSoFar();
    void noteEdited();

    SheetModel m_sheet;
    SheetHistory m_history{m_sheet};
    bool m_inStep = false;
    LayoutOptions m_options;
    LayoutSettings m_settings;
    ScreenTwips m_screen;
    double m_devicePixelRatio = 1;
    int m_workers = 0;
    double m_wrapWidth = 0;
    double m_lowestEdge = 0;
    Confirmation m_confirmation;
    std::unique_ptr<Run> m_run;
    // Changed since started, kept or opened.
    bool m_changed = false;
    QString m_sheetPath;
    QFutureWatcher<PreparedSlot> m_watcher;
    // A layout's files in the order taken, read before they are prepared.
    QFutureWatcher<QStringList> m_orderWatcher;
    // A re-captioning: the slots by number and path, and their new texts made on a worker.
    QFutureWatcher<QStringList> m_recaptionWatcher;
    std::vector<std::pair<int, QString>> m_recaptionSlots;
    bool m_recaptionReplacesEdited = false;
    int m_recaptionKind = 0;
    bool m_recaptioning = false;
    bool m_turning = false;
};

} // namespace kumi
