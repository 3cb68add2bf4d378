// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sheet/sheetmodel.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kumi {

// The layout settings in force when a sheet is kept, so that a reopened sheet lays its
// next picture as it would have: the size boxes, the marked items of the size, sheet
// width, spacing, picture frame and caption menus, justified rows, the wrap width, the lowest edge
// so far and the five values of the settings file.
struct SheetLayout
{
    QString widthBox;
    QString heightBox;
    int sizeItem = -1;
    int widthRule = 0;
    int spacing = 0;
    int pictureFrame = 1;
    int captionKind = 0;   // labelno
    int captionItem = 0;   // the caption menu's marked item
    QString captionFormat; // the template of the caption kind "書式指定…"
    int titleItem = 0;
    double sw = 0;
    double maxtop = 0;
    std::array<std::int16_t, 5> settings{};
    bool justified = false; // "両端揃えで並べる"

    friend bool operator==(const SheetLayout&, const SheetLayout&) = default;
};

// One slot as a sheet file keeps it: everything but the slot bitmap.
struct KeptSlot
{
    int number = 0;
    QString path; // full path
    // The picture's full path as kept, and where the path kept relative to the sheet file
    // leads, in full; empty when the file kept none (an earlier version's). `path` is the
    // first of them where the picture is found, else the path an earlier version reads.
    QString absolutePath;
    QString relativePath;
    QRectF place;
    // The picture's own size in hundredths of a millimetre; empty when the file kept none
    // (an earlier version's).
    QSize ownSize;
    bool framed = false;
    bool erased = false;
    std::optional<SheetCaption> caption;
    // Quarter turns clockwise the user gave the picture; 0 in a file that keeps none.
    int turns = 0;
};

// A sheet file read whole and checked, before anything on the screen is touched.
struct KeptSheet
{
    QSizeF size;
    std::uint32_t background = 0;
    bool slotTemplateFramed = false;
    CaptionLook captionTemplate;
    bool captionsFitted = false;
    SheetCaption title;
    std::vector<KeptSlot> pictures;
    std::vector<SheetItem> stacking;
    // The pictures on the sheet in the sheet's order; empty in a file of an earlier version,
    // whose order is the numbers'.
    std::vector<int> order;
    SheetLayout layout;
};

// Why a sheet file could not be read.
enum class SheetFileError {
    None,
    Unreadable,   // could not be opened or read, or too large to be a sheet file
    NotSheetFile, // not JSON, or JSON that is not a sheet file, or a damaged one
    NewerVersion, // made by a later version of the program
    TooLarge,     // a sheet larger than the limits below
    TextTooLong,  // a caption or the title longer than maxCaptionChars
};

// The largest sheet a sheet file opens, in pixels at 96 dots per inch (15 twips a pixel):
// as wide as a JPEG can be, four million rows tall, and no more than 2^31 pixels, which
// the writers make in about a minute.
constexpr double maxSheetWidthPixels = 65535;
constexpr double maxSheetHeightPixels = 4'000'000;
constexpr double maxSheetPixels = 2147483648.0;
// The longest caption or title a sheet file opens, in characters (UTF-16 units): the most
// the window's edit boxes take.
constexpr qsizetype maxCaptionChars = 32767;

// What the user is told when the sheet file `shownPath` could not be opened for `error`.
QString sheetFileErrorMessage(SheetFileError error, const QString& shownPath);
// What the user is told of kept pictures shown as empty frames.
QString unreadablePicturesMessage(const QStringList& shownPaths);

constexpr int sheetFileVersion = 1;
// A sheet file larger than this is not read.
constexpr qint64 sheetFileMaxBytes = 64 * 1024 * 1024;

// The sheet and the layout settings as the text of a sheet file. Each picture's path is
// kept in full and relative to `sheetFolder`; the path an earlier version reads is the
// relative one for pictures in that folder or below it, else the full one.
QByteArray sheetFileText(const SheetModel& sheet, const SheetLayout& layout,
                         const QString& sheetFolder);

// Reads the text of a sheet file kept in `sheetFolder`; relative picture paths are taken
// from there. nullopt with `error` set when it is not a sheet file this program can open.
std::optional<KeptSheet> parseSheetFile(const QByteArray& text, const QString& sheetFolder,
                                        SheetFileError* error = nullptr);

// Writes a sheet file through a temporary file: a failed write leaves an earlier file
// whole. False when it could not be written.
bool writeSheetFile(const QString& path, const SheetModel& sheet, const SheetLayout& layout);
// Reads a sheet file of at most sheetFileMaxBytes, as parseSheetFile does, and refuses a
// sheet beyond the limits above: what it holds is then no more than the program draws in
// reasonable time. Pictures no longer at their full path are looked for where they would
// be had they moved (locateMovedPictures).
std::optional<KeptSheet> readSheetFile(const QString& path, SheetFileError* error = nullptr);

// Lays a kept sheet onto the model, in place of what it held: the same numbers, places,
// captions, title, colours and what lies on what. `bitmapFor` gives each slot's bitmap.
void restoreSheet(SheetModel& sheet, const KeptSheet& kept,
                  const std::function<QImage(const KeptSlot&)>& bitmapFor);

// Points each kept picture to where it is found: its full path as kept, else the path kept
// relative to the sheet file, else its name in the folder of the picture found last.
// Pictures found none of these ways keep their path.
void locateMovedPictures(KeptSheet& kept);
// Points each kept picture that is not at its path to the file of its name in `folder`,
// when that is there and, where the sheet file kept the picture's own size, of that size.
// The number of pictures found.
int findPicturesIn(KeptSheet& kept, const QString& folder);

// The kept pictures whose picture file is no longer there, by number.
QStringList missingPictures(const KeptSheet& kept);

} // namespace kumi
