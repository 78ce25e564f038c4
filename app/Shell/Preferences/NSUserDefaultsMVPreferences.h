#pragma once
// The four view defaults with their fallbacks, on the standard user defaults.
// A read that finds no value stores the fallback.

#include <QtGlobal>

class NSUserDefaultsMVPreferences {
public:
    NSUserDefaultsMVPreferences() = delete;

    // "defaultPageLayout": the stored integer; 1 (stored) when missing.
    static qint64 ReadPageLayoutType();
    static void WritePageLayoutType(qint64 type);
    // "defaultView": 0-3 as stored, any other value 1; 1 (stored) when missing.
    static qint64 ReadDefaultViewType();
    static void WriteDefaultViewType(qint64 type);
    // "defaultZoom": a stored 0 counts as missing (1 stored); 1-3 as stored,
    // any other value 1.
    static qint64 ReadDefaultVewScaleType();
    static void WriteDefaultViewScaleType(qint64 type);
    // "welcomeScreen": the stored boolean; NO (stored) when missing.
    static bool ReadWelcomeScreenValue();
    static void WriteWelcomeScreenValue(bool value);
};
