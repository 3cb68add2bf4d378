// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/captiontext.h"

#include "toolkit/value.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kumi {

namespace {

// Uses the EXIF capture time when the photo has a valid one, otherwise the file's last-written
// time, in the general date form.
QString takenText(const CaptionSource& source)
{
    return generalDateText(source.exif.taken.isValid() ? source.exif.taken : source.lastWritten);
}

// These are the template fields whose text comes from EXIF data; the others, such as {name},
// {size} or {width}, read none.
const QStringList exifFields{QStringLiteral("{taken}"), QStringLiteral("{camera}"),
                             QStringLiteral("{lens}"), QStringLiteral("{exposure}")};

} // namespace

bool captionNeedsExif(int labelno, const QString& format)
{
    // Kinds 7, 8 and 9 always need EXIF. A template needs it only when it holds one of the fields
    // above literally: "{name} {lens}" does, "{name} {date}" does not.
    if (labelno == captionTaken || labelno == captionCamera || labelno == captionExposure)
        return true;
    if (labelno != captionFormatted)
        return false;
    for (const QString& field : exifFields)
        if (format.contains(field))
            return true;
    return false;
}

QString generalDateText(const QDateTime& when)
{
    const QString date = when.toString(QStringLiteral("yyyy/MM/dd"));
    // Only a time of exactly 0:00:00.000 drops the time part. Otherwise a space and the hour
    // without a leading zero follow, as in "9:07:03".
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + when.toString(QStringLiteral("H:mm:ss"));
}

QString sizeText(qint64 bytes)
{
    // The division is done in double: 123456 bytes becomes 123.456 before numberText formats it.
    return QStringLiteral("  ") + numberText(static_cast<double>(bytes) / 1000) +
           QStringLiteral("Kb");
}

QString numberCaption(int number)
{
    return QStringLiteral("  N0. ") + QString::number(number);
}

QString formattedCaption(const QString& format, const CaptionSource& source)
{
    // Field names are lowercase ASCII letters only, so "{Name}" or "{file_1}" never match and stay
    // in the text as typed.
    static const QRegularExpression field(QStringLiteral("\\{([a-z]+)\\}"));
    QString text;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = field.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the literal text between the previous field and this one.
        text += format.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString name = match.captured(1);
        // When the picture's size is unknown, {width} and {height} give nothing rather than 0.
        const bool sized = !source.pixels.isEmpty();
        if (name == QLatin1String("name"))
            text += source.fileName;
        else if (name == QLatin1String("folder"))
            text += QFileInfo(QFileInfo(source.fullPath).path()).fileName();
        else if (name == QLatin1String("taken"))
            text += takenText(source);
        else if (name == QLatin1String("date"))
            text += generalDateText(source.lastWritten);
        else if (name == QLatin1String("size"))
            text += sizeText(source.bytes).trimmed();
        else if (name == QLatin1String("number"))
            text += QString::number(source.number);
        else if (name == QLatin1String("camera"))
            text += cameraText(source.exif);
        else if (name == QLatin1String("lens"))
            text += source.exif.lens;
        else if (name == QLatin1String("exposure"))
            text += exposureText(source.exif);
        else if (name == QLatin1String("width"))
            text += sized ? QString::number(source.pixels.width()) : QString();
        else if (name == QLatin1String("height"))
            text += sized ? QString::number(source.pixels.height()) : QString();
        else
            text += match.captured(0);
    }
    // Appends the text after the last field; a format without fields comes back unchanged.
    text += format.mid(from);
    return text;
}

QString captionText(int labelno, const CaptionSource& source, const QString& format)
{
    switch (labelno) {
    // Kind 6 and any kind not listed fall to the default and give the empty text.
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
    case captionTaken:
        return takenText(source);
    case captionCamera:
        return cameraText(source.exif);
    case captionExposure:
        return exposureText(source.exif);
    case captionFormatted:
        return formattedCaption(format, source);
    default:
        return {};
    }
}

CaptionSource captionSource(const QString& path, int number, const PhotoExif& exif, QSize pixels)
{
    const QFileInfo info(path);
    // Values are given in the struct's field order: name, path, last-modified local time, byte
    // size, number, EXIF data, pixels.
    return {info.fileName(), path, info.lastModified(), info.size(), number, exif, pixels};
}

} // namespace kumi
