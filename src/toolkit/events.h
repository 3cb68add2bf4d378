// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace kumi {

// Lets the pending window events run, `times` times, as long handlers do in the middle of
// their work so the window stays alive.
inline void letPendingEventsRun(int times = 1)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

} // namespace kumi
