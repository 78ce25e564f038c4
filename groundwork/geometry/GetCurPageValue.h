#pragma once

#include <QString>

// The decimal value of text[start, end): -1 when a character is not a digit
// 0-9, when the range does not lie within the text, or when the value does not
// fit an int; 0 for an empty range.
int GetCurPageValue(const QString &text, qsizetype start, qsizetype end);
