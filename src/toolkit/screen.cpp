// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace kumi {

TwipsScale screenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, a default-constructed scale is returned.
    if (!screen)
        return {};
    return TwipsScale::fromDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

ScreenTwips screenTwips()
{
    ScreenTwips result;
    result.scale = screenScale();
    // With no screen, only the scale is filled in; width, height and the available fields keep
    // their defaults.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        result.width = result.scale.toTwipsX(screen->geometry().width());
        result.height = result.scale.toTwipsY(screen->geometry().height());
        const QRect available = screen->availableGeometry();
        // availableTop is measured from the screen's top edge; e.g. a 30-pixel panel at the top
        // gives 30 pixels converted to twips.
        result.availableTop = result.scale.toTwipsY(available.top() - screen->geometry().top());
        result.availableHeight = result.scale.toTwipsY(available.height());
    }
    return result;
}

} // namespace kumi
