#pragma once

#include "toolkit/units.h"

namespace kumi {

// The screen in twips: width, height and twips per pixel from the logical DPI.
struct ScreenTwips
{
    double width = 0;
    double height = 0;
    TwipsScale scale;
};

// The primary screen as it is now (read each time: the screen may change).
ScreenTwips screenTwips();
TwipsScale screenScale();

} // namespace kumi
