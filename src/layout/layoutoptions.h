// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kumi {

// How the next pictures are laid: what the operation window's size boxes and layout menus
// say, as plain values. Sizes in twips.
struct LayoutOptions
{
    // The size boxes "横" and "縦": a box that holds no number counts as 0, and a layout
    // needs both above 0.
    double width = 4800;
    double height = 3600;
    // The picture size menu's marked item (0 to 7), -1 when the boxes were typed into.
    int sizeItem = 3;
    // The sheet width menu's item: 1, 1.2, 1.5, 2 or 3 screen widths (0 to 4).
    int widthRule = 0;
    // kankaku: 0 each slot as wide as its picture's proportions, 1 all at the set width.
    int spacing = 0;
    // labelno: the caption new pictures get, 0 (none) to 5 (the picture number), 7 (when
    // taken) to 10 (the template below) (captiontext).
    int captionKind = 0;
    // The caption menu's marked item (0 to 10; 6 hides every caption), -1 none.
    int captionItem = 0;
    // The template of the caption kind "書式指定…" (formattedCaption).
    QString captionFormat = QStringLiteral("{name} {taken}");
    // The album title menu's marked item: 0 "無し", 1 "有り".
    int titleItem = 0;
    // "両端揃えで並べる": rows scaled to fill the sheet's width, the size boxes' height the
    // target.
    bool justified = false;
    // New slots and captions framed ("縁有").
    bool pictureFramed = true;
    // "表示確認": each file is previewed and laid only when the user confirms it. The sheet
    // file does not keep it.
    bool confirmEach = false;
    // "撮影日時順に並べる": the files of a layout are laid in the order they were taken,
    // not in the file list's. The sheet file does not keep it.
    bool orderTaken = false;

    friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
};

// The size boxes' positions in the picture size menu, in twips, all 4 : 3.
struct PictureSizeItem
{
    int width;
    int height;
};
inline constexpr PictureSizeItem pictureSizeItems[] = {{2000, 1500},  {2800, 2100}, {3600, 2700},
                                                       {4800, 3600},  {7200, 5400}, {9600, 7200},
                                                       {10800, 8100}, {12000, 9000}};

// The options after choosing item `index` of the picture size menu: its size in both
// boxes; an index outside the menu marks nothing and leaves the boxes.
LayoutOptions withPictureSizeItem(LayoutOptions options, int index);

// Which size box keeps a layout from starting: "横" or "縦", or the empty text when both
// hold a positive number.
QString sizeBoxAtFault(const LayoutOptions& options);

} // namespace kumi
