#pragma once
// The running system's version text and the numeric comparison against it.
// Linux has no such text, so by default every comparison answers "later";
// tests replace the provider with a text of their own.

#include <QString>

#include <functional>

namespace cocoa {

class SystemVersion {
public:
    using Provider = std::function<QString()>;

    // The operating-system version text ("Version 10.9.5 (Build 13F34)");
    // null when the platform has none.
    static QString operatingSystemVersionString();
    // An empty provider restores the platform's own (none on Linux).
    static void setProvider(Provider provider);

    // -1 when the running version orders before `version`, 0 the same, 1 later.
    // A text with fewer than two blank-separated words answers 1.
    static int compareSystemVersion(const QString &version);
    static bool isGreaterEqualSystemVersion(const QString &version);

    // Numeric ordering of two version texts: digit runs compare as numbers
    // ("10.10" after "10.9"), everything else character by character.
    static int compareNumeric(const QString &a, const QString &b);
};

} // namespace cocoa
