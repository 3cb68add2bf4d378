// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/captiontext.h"

#include "toolkit/value.h"

namespace kumi {

QString generalDateText(const QDateTime& when)
{
    const QString date = when.toString(QStringLiteral("yyyy/MM/dd"));
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + when.toString(QStringLiteral("H:mm:ss"));
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("  ") + numberText(static_cast<double>(bytes) / 1000) +
           QStringLiteral("Kb");
}

QString numberCaption(int number)
{
    return QStringLiteral("  N0. ") + QString::number(number);
}

QString captionText(int labelno, const CaptionSource& source)
{
    switch (labelno) {
    case 1:
        return source.fileName;
    case 2:
        return source.fullPath;
    case 3:
        return generalDateText(source.lastWritten);
    case 4:
        return sizeText(source.bytes);
    case 5:
        return numberCaption(source.number);
    default:
        return {};
    }
}

} // namespace kumi
