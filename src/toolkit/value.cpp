// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/value.h"

#include <cmath>

namespace kumi {

QString numberText(double number)
{
    if (number == 0)
        return QStringLiteral("0");
    return QString::number(number, 'g', 15);
}

QString halfWidth(const QString& text)
{
    QString plain = text;
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        // The full-width forms U+FF01 to U+FF5E stand 0xFEE0 above their ASCII letters.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return plain;
}

std::optional<double> parseNumber(const QString& text)
{
    // A Japanese input method types full-width digits, signs and spaces ("４８００",
    // "－２８０").
    const QString trimmed = halfWidth(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Plain decimal only: no exponents, hex, "inf" or "nan".
    for (const QChar c : trimmed) {
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'+')
            return std::nullopt;
    }
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString Value::toText() const
{
    if (const auto* number = std::get_if<double>(&m_value))
        return numberText(*number);
    if (const auto* text = std::get_if<QString>(&m_value))
        return *text;
    return {};
}

std::optional<double> Value::toNumber() const
{
    if (const auto* number = std::get_if<double>(&m_value))
        return *number;
    if (const auto* text = std::get_if<QString>(&m_value))
        return parseNumber(*text);
    return 0.0;
}

} // namespace kumi
