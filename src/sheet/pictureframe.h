// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

class ImageBox;
class SheetModel;

// Gives `box` the sheet's picture frame (that of the slot template), now and at each
// change: the preview and the single-picture view show a picture as the sheet would.
void followPictureFrame(const SheetModel& model, ImageBox& box);

} // namespace kumi
