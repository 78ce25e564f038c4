#pragma once
// Resolution of the main display, measured once per process.

#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>

// What the main display reports: its current mode in pixels and its
// information dictionary, which holds the physical size in millimetres under
// "DisplayHorizontalImageSize" and "DisplayVerticalImageSize".
struct MVMainDisplayInfo {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    QVariantMap information;
};

// Answers the main display, or std::nullopt when there is none.
using MVMainDisplayInfoProvider = std::function<std::optional<MVMainDisplayInfo>()>;

// Replaces where the display is read from; an empty function restores the
// primary QScreen.
void MVSetMainDisplayInfoProvider(MVMainDisplayInfoProvider provider);

// Dots per inch of the main display: measured on the first call (72 when the
// display does not report its size) and the same value ever after.
double GetDeviceDPI();

// 0 and both resolutions written on success; 1000 and nothing written on failure.
int GetMainDisplayDPI(double *horizontal, double *vertical);

// The number under `key` as a 32-bit integer; 0 when absent or not a number.
int32_t GetIntFromDictionaryForKey(const QVariantMap &dictionary, const QString &key);
