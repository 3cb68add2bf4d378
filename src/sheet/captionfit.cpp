// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/captionfit.h"

#include <QFontMetrics>

namespace kumi {

namespace {

// The extension of a file name at the end of `text`: a dot and one to five letters or
// digits; empty when the text does not end in one.
QString extensionOf(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || text.size() - dot < 2 || text.size() - dot > 6)
        return {};
    for (qsizetype i = dot + 1; i < text.size(); ++i)
        if (!text[i].isLetterOrNumber())
            return {};
    return text.mid(dot);
}

// The first `count` characters of `text`, one fewer when that would split a surrogate pair.
QString headOf(const QString& text, qsizetype count)
{
    if (count > 0 && count < text.size() && text[count - 1].isHighSurrogate())
        --count;
    return text.left(count);
}

QString tailOf(const QString& text, qsizetype count)
{
    if (count > 0 && count < text.size() && text[text.size() - count].isLowSurrogate())
        --count;
    return text.right(count);
}

} // namespace

QString fittedCaption(const QString& text, const QFontMetrics& metrics, int pixels)
{
    if (metrics.horizontalAdvance(text) <= pixels)
        return text;
    const QString extension = extensionOf(text);
    const QString stem = text.left(text.size() - extension.size());
    const QString ellipsis(QChar(0x2026));
    const auto shortened = [&](qsizetype kept) {
        return headOf(stem, (kept + 1) / 2) + ellipsis + tailOf(stem, kept / 2) + extension;
    };
    // The most characters of the stem kept that still fit.
    qsizetype low = 0;
    qsizetype high = stem.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(shortened(middle)) <= pixels)
            low = middle;
        else
            high = middle - 1;
    }
    return shortened(low);
}

} // namespace kumi
