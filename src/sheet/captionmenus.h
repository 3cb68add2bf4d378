// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class Program;

// The menu "  見出し": caption kind, hiding and showing all captions, the album title and
// the captions' background, frame and font size.

// m11(k): the caption kind of pictures laid from now on; k = 6 hides every caption.
void chooseCaptionKind(Program& program, int k);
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
