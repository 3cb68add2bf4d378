// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kumi {

// Lets assistive technology see our own controls: an image box is a graphic with its
// accessible name and geometry, as Qt's own widgets are; a window is a frame or a dialog
// named by its caption. Call once after the application
// exists.
void installAccessibility();

} // namespace kumi
