// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>

namespace kumi {

// The box into which the viewer fits a picture: width and height in twips and their
// height/width ratio, kept in single precision.
struct FitBox
{
    std::int32_t pwidth3 = 0;
    std::int32_t pheight3 = 0;
    float oritu = 0;

    friend bool operator==(const FitBox&, const FitBox&) = default;
};

// The height/width ratio of a picture of the given own size (hundredths of a millimetre),
// or nullopt when it has no width or no height.
std::optional<double> pictureRatio(QSize ownSize);

// fitpicture: the size in twips a picture of height/width ratio `ratio` takes in `box`.
// A ratio at or above the box's own fills the box's height, a lower one its width.
// nullopt when the size cannot be computed (no ratio, a zero box).
std::optional<QSizeF> fitPicture(double ratio, const FitBox& box);

// The box taken from a size in twips (the picture's, or the free-size frame): each side
// rounded to a whole twip, halves to even. nullopt when a side rounds to zero or below, or
// does not fit, so that the ratio would be undefined.
std::optional<FitBox> boxFromSize(double width, double height);

// Where a picture of `picture` twips stands when centred on a screen of `screen` twips:
// left and top rounded to whole twips, halves to even.
QPointF centredOnScreen(QSizeF picture, QSizeF screen);

// What choosing a display mode makes of the window and of the picture.
struct ModeGeometry
{
    int windowState = 0; // 0 normal, 2 maximized
    // In the normal state the window covers the screen from this place, in twips.
    TwipsRect window;
    // Stretch off: the picture takes its own size and is centred on the screen.
    bool stretch = true;
    TwipsRect picture; // in twips; meaningless when not stretched
};

constexpr int displayModeCount = 6;

// The geometry of display mode 0 to 5 on a screen of the given size in twips.
//
// Each mode's box is as wide as the screen less the mode's side margins and 0.75 x that
// high: on a 4:3 screen it keeps below it what it keeps on every 4:3 screen (nothing in
// modes 1 and 5, 800 twips in mode 3, 2250 in mode 4, the strip under the window in mode
// 0). On a wider screen, or above a panel, that height would put the picture off the
// screen: the box is then bounded by the free height (`availableTop` and
// `availableHeight`, twips from the screen's top) keeping the same margin below, and in
// mode 0, whose window stands 300 twips above the screen, it moves down to the screen's
// top. Its width and its place otherwise stay.
ModeGeometry modeGeometry(int mode, double screenWidth, double screenHeight, double availableTop,
                          double availableHeight);
// The same on a screen whose whole height is free.
ModeGeometry modeGeometry(int mode, double screenWidth, double screenHeight);

// The pixels to decode a picture at so that it is drawn at `shown` pixels without being
// enlarged: `shown` itself, scaled down (keeping its shape) to fit on `screen`.
QSize decodeSize(QSize shown, QSize screen);

} // namespace kumi
