// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/fonts.h"

#include <QStringList>

namespace kumi {

// Each Windows family gets an IPA family first and DejaVu Sans as a fallback. "MS Sans Serif" is
// the one reversed, with the Latin font first. Fixed-pitch names map to IPAGothic or IPAMincho,
// and the "Ｐ" names and "MS UI Gothic" map to the proportional IPAP fonts.
void registerFontSubstitutes()
{
    const QString gothic = QStringLiteral("IPAGothic");
    const QString pgothic = QStringLiteral("IPAPGothic");
    const QString mincho = QStringLiteral("IPAMincho");
    const QString pmincho = QStringLiteral("IPAPMincho");
    const QString sans = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), QStringList{gothic, sans});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), QStringList{pgothic, sans});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), QStringList{mincho, sans});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), QStringList{pmincho, sans});
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), QStringList{pgothic, sans});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{sans, pgothic});
    QFont::insertSubstitutions(QStringLiteral("標準ゴシック"), QStringList{gothic, sans});
    QFont::insertSubstitutions(QStringLiteral("標準明朝"), QStringList{mincho, sans});
}

// The Windows family name is kept as given. Qt applies the substitutions registered above when it
// matches the font, and setPointSizeF keeps sizes like 9.75 instead of rounding them.
QFont windowsFont(const QString& family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace kumi
