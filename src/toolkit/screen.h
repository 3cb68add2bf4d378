// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/units.h"

namespace kumi {

// The screen in twips: width, height and twips per pixel from the logical DPI; and the
// part of its height the desktop's panels leave free (its top and height).
struct ScreenTwips
{
    double width = 0;
    double height = 0;
    TwipsScale scale;
    double availableTop = 0;
    double availableHeight = 0;
};

// The primary screen as it is now (read each time: the screen may change).
ScreenTwips screenTwips();
TwipsScale screenScale();

} // namespace kumi
