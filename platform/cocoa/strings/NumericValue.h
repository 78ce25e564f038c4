#pragma once
// Numbers read from the start of a text, as the toolkit's string readings do:
// leading white space is skipped, then the longest number there is taken and
// whatever follows it ("12pt", "150%") is ignored.

#include <QString>

#include <optional>

namespace cocoa {

// The leading decimal number (sign, digits, fraction, exponent); none when
// the text does not start with one.
std::optional<double> scanLeadingNumber(const QString &text);
// The leading whole number (sign and digits only: "7.9" gives 7); none when
// the text does not start with one. Values past the range of int are clamped.
std::optional<int> scanLeadingInteger(const QString &text);

// The same readings with 0 for a text without a number.
double doubleValue(const QString &text);
float floatValue(const QString &text);
int intValue(const QString &text);

} // namespace cocoa
