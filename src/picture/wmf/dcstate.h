// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/wmf/gdiobjects.h"

#include <QPointF>
#include <QRegion>
#include <QSizeF>

#include <optional>

namespace kumi::wmf {

enum MapMode {
    MmText = 1,
    MmLoMetric,
    MmHiMetric,
    MmLoEnglish,
    MmHiEnglish,
    MmTwips,
    MmIsotropic,
    MmAnisotropic
};
enum Rop2 {
    R2Black = 1,
    R2Not = 6,
    R2XorPen = 7,
    R2MaskPen = 9,
    R2NotXorPen = 10,
    R2Nop = 11,
    R2CopyPen = 13,
    R2MergePen = 15,
    R2White = 16,
    R2NotCopyPen = 4
};
enum TextAlign {
    TaUpdateCp = 0x01,
    TaRight = 0x02,
    TaCenter = 0x06,
    TaBottom = 0x08,
    TaBaseline = 0x18
};

// What a device context holds while a metafile plays: everything SaveDC keeps.
struct DcState
{
    Pen pen;
    Brush brush;
    Font font;
    Palette palette;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool bkOpaque = true;
    int textAlign = 0;
    int charExtra = 0;  // logical units added after each character
    int breakExtra = 0; // logical units shared among the spaces of a line
    int breakCount = 0;
    int rop2 = R2CopyPen;
    bool windingFill = false;

    int mapMode = MmText;
    QPointF windowOrg;
    std::optional<QSizeF> windowExt;
    QPointF viewportOrg;
    std::optional<QSizeF> viewportExt;

    QPointF position;            // the current position, logical units
    std::optional<QRegion> clip; // device pixels; none draws everywhere
};

} // namespace kumi::wmf
