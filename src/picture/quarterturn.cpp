// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/quarterturn.h"

#include <QTransform>

namespace kumi {

int quarterTurnsOf(int quarterTurns)
{
    // C++'s % keeps the sign of the dividend, so -1 % 4 is -1; adding 4 gives 3, one quarter turn
    // anticlockwise. The second % folds counts of 4 and more back into range, such as 5 to 1.
    return ((quarterTurns % 4) + 4) % 4;
}

QSize turnedSize(QSize size, int quarterTurns)
{
    return quarterTurnsOf(quarterTurns) % 2 ? size.transposed() : size;
}

QImage turnedClockwise(const QImage& image, int quarterTurns)
{
    const int turns = quarterTurnsOf(quarterTurns);
    if (turns == 0 || image.isNull())
        return image;
    // Right angles are exact pixel moves: no smoothing, the format stays.
    QImage turned = image.transformed(QTransform().rotate(90.0 * turns), Qt::FastTransformation);
    // Callers get back the format they gave, whatever format the rotation produced.
    if (turned.format() != image.format())
        turned = turned.convertToFormat(image.format());
    turned.setDevicePixelRatio(image.devicePixelRatio());
    return turned;
}

std::optional<QImage> decodeTurned(const std::function<std::optional<QImage>(QSize)>& decode,
                                   QSize target, int quarterTurns)
{
    // The target is the shown size, so the picture is decoded upright at the swapped size. A
    // 300x200 target with one turn decodes at 200x300, which shows as 300x200 once turned.
    std::optional<QImage> picture = decode(turnedSize(target, quarterTurns));
    if (picture && quarterTurnsOf(quarterTurns) != 0)
        picture = turnedClockwise(*picture, quarterTurns);
    return picture;
}

} // namespace kumi
