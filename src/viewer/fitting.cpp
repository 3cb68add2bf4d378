// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/fitting.h"

#include "toolkit/units.h"

#include <algorithm>
#include <cmath>

namespace kumi {

// Turns a picture's own size and a fitting box into the twips it is drawn at, and turns a display
// mode and screen into window and picture rectangles. The box comes from boxFromSize. fitPicture
// then scales a picture's height/width ratio (from pictureRatio) into it. modeGeometry derives
// each mode's window and box from the screen and its free height, with decodeSize capping decode
// pixels at the screen.
std::optional<double> pictureRatio(QSize ownSize)
{
    if (ownSize.width() <= 0 || ownSize.height() <= 0)
        return std::nullopt;
    return static_cast<double>(ownSize.height()) / static_cast<double>(ownSize.width());
}

std::optional<QSizeF> fitPicture(double ratio, const FitBox& box)
{
    if (!std::isfinite(ratio) || ratio <= 0)
        return std::nullopt;
    QSizeF size;
    // Example with box 9600 x 7200 (oritu 0.75): ratio 1.0 fills the height, giving 7200 x 7200;
    // ratio 0.5 fills the width, giving 9600 x 4800.
    if (ratio >= static_cast<double>(box.oritu))
        size = QSizeF(box.pheight3 / ratio, box.pheight3);
    else
        size = QSizeF(box.pwidth3, ratio * box.pwidth3);
    // A ratio so small that dividing by it overflows gives an infinite width, caught here.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    return size;
}

std::optional<FitBox> boxFromSize(double width, double height)
{
    const auto w = toInt32(width);
    const auto h = toInt32(height);
    if (!w || !h || *w <= 0 || *h <= 0)
        return std::nullopt;
    // Example: 9600.5 x 7200 rounds to 9600 x 7200, with oritu 0.75 as a float.
    return FitBox{*w, *h, static_cast<float>(static_cast<double>(*h) / *w)};
}

QPointF centredOnScreen(QSizeF picture, QSizeF screen)
{
    // A picture larger than the screen gets a negative left or top.
    return {roundHalfEven((screen.width() - picture.width()) / 2),
            roundHalfEven((screen.height() - picture.height()) / 2)};
}

ModeGeometry modeGeometry(int mode, double screenWidth, double screenHeight, double availableTop,
                          double availableHeight)
{
    constexpr double mode0Raise = 300; // mode 0's window stands this far above the screen
    ModeGeometry g;
    // Only mode 0 stays normal; every other mode is maximized.
    g.windowState = mode == 0 ? 0 : 2;
    g.window = mode == 0 ? TwipsRect{0, -mode0Raise, screenWidth, screenHeight}
                         : TwipsRect{0, 0, screenWidth, screenHeight};
    g.stretch = mode != 2;
    double left = 0;
    double top = 0;
    double margin = 0;
    // Modes 1, 2 and 5 keep no margin and stand at the screen's top left.
    if (mode == 3) {
        left = 1100;
        top = 850;
        margin = 2200;
    } else if (mode == 4) {
        left = 2500;
        top = 1500;
        margin = 5000;
    }
    const double width = screenWidth - margin;
    double height = 0.75 * width;
    // Example: a 19200 x 10800 screen wholly free gives height 14400 > 10800. shownTop 0 and
    // shownBottom min(10800, 10500) = 10500 then give top 300 and height 10500.
    if (mode == 0) {
        // The window shows the screen from its top down to the strip it leaves free at the
        // bottom: the box moves down into it when it is too high for the free height.
        if (height > availableHeight) {
            const double shownTop = std::max(availableTop, -mode0Raise);
            const double shownBottom =
                std::min(availableTop + availableHeight, screenHeight - mode0Raise);
            top = shownTop + mode0Raise;
            height = std::max(0.0, shownBottom - shownTop);
        }
    } else {
        // What the box keeps below it on a 4:3 screen, kept on any screen.
        const double below = 0.75 * margin - top;
        // Mode 3 on a 19200 x 14400 screen: width 17000, below 1650 - 850 = 800, height min(12750,
        // 14400 - 850 - 800) = 12750.
        height = std::min(height, std::max(0.0, availableHeight - top - below));
    }
    g.picture = {left, top, width, height};
    return g;
}

ModeGeometry modeGeometry(int mode, double screenWidth, double screenHeight)
{
    return modeGeometry(mode, screenWidth, screenHeight, 0, screenHeight);
}

QSize decodeSize(QSize shown, QSize screen)
{
    // A zero side becomes 1, so scaling never starts from an empty size.
    QSize size = shown.expandedTo(QSize(1, 1));
    // Example: 4000 x 1000 shown on a 1920 x 1080 screen decodes at 1920 x 480; a picture that
    // fits is left as it is.
    if (screen.isValid() && !screen.isEmpty() &&
        (size.width() > screen.width() || size.height() > screen.height()))
        size = size.scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return size;
}

} // namespace kumi
