// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A composer for the core's own tests, without any window.

#include "layout/composer.h"

#include <QStringList>

namespace kumi::test {

// A screen of 1024 x 768 pixels at 96 DPI, in twips.
inline const ScreenTwips testScreen{15360, 11520, TwipsScale{15, 15}};

// Starts `composer` on testScreen with the default settings and the sheet window's looks,
// decoding on `workers` threads.
void startComposer(Composer& composer, int workers = 0);

// Lays `paths` and waits for the layout to end; false when it did not start or end.
bool layAll(Composer& composer, const QStringList& paths);

} // namespace kumi::test
