// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace kumi {

// What a caption can tell about a laid file.
struct CaptionSource
{
    QString fileName; // as listed
    QString fullPath;
    QDateTime lastWritten; // local time
    qint64 bytes = 0;
    int number = 0; // the picture number
};

// The caption of kind `labelno`: 1 file name, 2 full path, 3 date and time last written,
// 4 size, 5 picture number; the empty text for 0 and unknown kinds.
QString captionText(int labelno, const CaptionSource& source);

// "2024/03/05 9:07:03"; the time is left out at exactly midnight.
QString generalDateText(const QDateTime& when);
// Two spaces, the size in thousands of bytes without trailing zeros, "Kb".
QString sizeText(qint64 bytes);
// "  N0. 12".
QString numberCaption(int number);

} // namespace kumi
