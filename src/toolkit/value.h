// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace kumi {

// A number-or-string value: empty at first, then a number or a text, converted on use.
// An empty value equals the empty text and the number 0.
class Value
{
public:
    Value() = default;
    Value(double number) : m_value(number) {}
    Value(const QString& text) : m_value(text) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }

    // A number as its decimal form (no trailing zeros); empty as "".
    QString toText() const;
    // A text of a decimal number (surrounding spaces allowed) as that number; empty as 0;
    // any other text as nullopt.
    std::optional<double> toNumber() const;

    // True when the value, taken as text, is the empty text (so also when it is empty).
    bool isEmptyText() const { return toText().isEmpty(); }

    friend bool operator==(const Value& a, const QString& text) { return a.toText() == text; }

private:
    std::variant<std::monostate, double, QString> m_value;
};

// Full-width letters, digits and signs (U+FF01 to U+FF5E) and the ideographic space as
// their plain ASCII forms.
QString halfWidth(const QString& text);
// The shortest decimal form of a number: 123.456, 5, -280.
QString numberText(double number);
// Parses a decimal number with optional sign and surrounding spaces, full-width digits,
// signs and spaces read as the plain ones.
std::optional<double> parseNumber(const QString& text);

} // namespace kumi
