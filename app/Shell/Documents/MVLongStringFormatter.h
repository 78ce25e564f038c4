#pragma once
// Shortens long PDF file names for tab labels and titles.

#include <QString>

class MVLongStringFormatter {
public:
    // A name with the extension "pdf" (any case) of 127 UTF-8 bytes or more
    // becomes its longest start of at most 120 bytes, not splitting a
    // character, followed by "....pdf"; anything else is answered whole.
    static QString stringForObjectValue(const QString &value);
};
