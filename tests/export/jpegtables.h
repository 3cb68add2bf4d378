// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

namespace kumi::test {

// The luminance quantization table of a baseline JPEG file, in the file's (zigzag) order;
// empty when the file has none.
QList<int> luminanceTable(const QByteArray& jpeg);

// The luminance table the IJG scaling gives for a quality percentage, in zigzag order.
QList<int> expectedLuminanceTable(int quality);

} // namespace kumi::test
