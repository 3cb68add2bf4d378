// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/captionrules.h"

#include "toolkit/value.h"

namespace kumi {

// Fixed font choices and size parsing for the caption and title settings. Caption menu index 1
// gives 12 points, 2 gives 14, and every other index, including 0, negatives and numbers past the
// menu, gives 10.
double captionFontPoints(int index)
{
    switch (index) {
    case 1:
        return 12;
    case 2:
        return 14;
    default:
        return 10;
    }
}

std::optional<float> titleFontPoints(const QString& text)
{
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return std::nullopt;
    const auto points = static_cast<float>(*number);
    // Negated so that NaN is refused too; the check runs after the cast to float, so "1e-50"
    // becomes 0 and is refused as well.
    if (!(points > 0))
        return std::nullopt;
    return points;
}

QStringList titleSizeChoices()
{
    return {QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("28"), QStringLiteral("32"),
            QStringLiteral("36"), QStringLiteral("40"), QStringLiteral("50")};
}

// One of the sizes titleSizeChoices offers.
QString titleSizeDefault()
{
    return QStringLiteral("16");
}

QStringList titleFontChoices()
{
    return {QStringLiteral("ＭＳ Ｐゴシック"),  QStringLiteral("ＭＳ Ｐ明朝"),
            QStringLiteral("標準ゴシック"),     QStringLiteral("標準明朝"),
            QStringLiteral("ＭＳ ゴシック"),    QStringLiteral("ＭＳ 明朝"),
            QStringLiteral("HGP創英角ｺﾞｼｯｸUB"), QStringLiteral("HGP創英角ﾎﾟｯﾌﾟ体"),
            QStringLiteral("HG正楷書体-PRO"),   QStringLiteral("HG丸ｺﾞｼｯｸM-PRO")};
}

QString titleFontDefault()
{
    // One of the names titleFontChoices offers.
    return QStringLiteral("標準ゴシック");
}

} // namespace kumi
