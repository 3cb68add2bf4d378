// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// The menu "  見出し": caption kind, hiding and showing all captions, the album title and
// the captions' background, frame and font size.

// m11(k): the caption kind of pictures laid from now on; k = 6 hides every caption; k = 10
// ("書式指定…") asks for the template first, and remembers it for the user.
void chooseCaptionKind(Program& program, int k);
// "見出しを付け直す": every picture on the sheet captioned again by the caption kind, edited
// captions too when the user agrees.
void recaptionSheet(Program& program);
// "見出しを画像の幅に収める": captions fitted to their picture's width, or no longer.
void toggleCaptionFit(Program& program);
// "撮影日時順に並べる": the next layouts in the order taken, or in the file list's.
void toggleOrderTaken(Program& program);
// The template the user chose last, put in force at start-up.
void restoreCaptionFormat(Program& program);
// m11x "全見出し呼出": shows every caption and the album title.
void showAllCaptions(Program& program);
// al11(k): no title, a title, or the title dialog.
void chooseAlbumTitle(Program& program, int k);
// The title step after the title dialog was hidden or closed: text, size and font from it.
void applyTitleDialog(Program& program);
// m121(k): captions opaque with a colour from the picker, or transparent.
void chooseCaptionBackground(Program& program, int k);
// m131(k): captions framed or not.
void chooseCaptionFrame(Program& program, int k);
// m141(k): caption font 10, 12 or 14 point.
void chooseCaptionFontSize(Program& program, int k);
// Marks the items of m121, m131 and m141 that the captions' look in the sheet shows.
void showCaptionLooks(Program& program);

} // namespace kumi
