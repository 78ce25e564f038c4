/*
 * Derives the main display's dots per inch from its pixels and its size in millimetres.
 * GetDeviceDPI calls GetMainDisplayDPI while its cache is negative; that in turn reads the display
 * through a replaceable provider or, without one, through the primary QScreen. A mutex guards the
 * provider slot and the cached value is atomic. Replacing the provider does not clear the cache,
 * so another display is measured only after a reset as well.
 */
#include "MVDisplayResolution.h"

#include "MVDisplayResolutionTesting.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>

#include <atomic>
#include <climits>
#include <cmath>

namespace {

constexpr double kNotMeasured = -101.0;
std::atomic<double> g_deviceDPI{kNotMeasured};

QMutex &providerMutex()
{
    static QMutex m;
    return m;
}

MVMainDisplayInfoProvider &providerSlot()
{
    static MVMainDisplayInfoProvider provider;
    return provider;
}

std::optional<MVMainDisplayInfo> primaryScreenInfo()
{
    // A primary screen needs a GUI application; with a plain QCoreApplication, or none, the cast
    // gives null and no display is reported.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    MVMainDisplayInfo info;
    // The geometry is in device-independent pixels: a width of 1440 at ratio 2 counts as 2880.
    const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
    info.pixelsWide = qRound(pixels.width());
    info.pixelsHigh = qRound(pixels.height());
    const QSizeF mm = screen->physicalSize();
    // The registry reports whole millimetres.
    info.information.insert(QStringLiteral("DisplayHorizontalImageSize"), int(mm.width()));
    info.information.insert(QStringLiteral("DisplayVerticalImageSize"), int(mm.height()));
    return info;
}

std::optional<MVMainDisplayInfo> mainDisplayInfo()
{
    MVMainDisplayInfoProvider provider;
    {
        // The provider is copied under the lock and called after its release, so it may itself set
        // another provider without a deadlock.
        QMutexLocker lock(&providerMutex());
        provider = providerSlot();
    }
    return provider ? provider() : primaryScreenInfo();
}

} // namespace

void MVSetMainDisplayInfoProvider(MVMainDisplayInfoProvider provider)
{
    QMutexLocker lock(&providerMutex());
    providerSlot() = std::move(provider);
}

void MVResetDeviceDPICacheForTesting()
{
    g_deviceDPI.store(kNotMeasured);
}

int32_t GetIntFromDictionaryForKey(const QVariantMap &dictionary, const QString &key)
{
    const QVariant v = dictionary.value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return int32_t(uint32_t(v.toULongLong())); // keeps the low 32 bits, as a 32-bit read does
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Out of range (or NaN) would make the conversion undefined.
        if (!(d > double(INT32_MIN) - 1.0 && d < double(INT32_MAX) + 1.0))
            return 0;
        // The fraction is cut towards zero: 12.9 gives 12 and -7.5 gives -7.
        return int32_t(d);
    }
    default:
        return 0;
    }
}

int GetMainDisplayDPI(double *horizontal, double *vertical)
{
    constexpr int kFailure = 1000;
    const std::optional<MVMainDisplayInfo> display = mainDisplayInfo();
    if (!display || display->information.isEmpty())
        return kFailure;
    const double mmPerInch = double(25.4f);
    const double widthInches =
        GetIntFromDictionaryForKey(display->information, QStringLiteral("DisplayHorizontalImageSize")) / mmPerInch;
    const double heightInches =
        GetIntFromDictionaryForKey(display->information, QStringLiteral("DisplayVerticalImageSize")) / mmPerInch;
    // A side of one inch or less counts as not reported: 25 mm is 0.98 inch and fails.
    if (!(widthInches > 1.0) || !(heightInches > 1.0))
        return kFailure;
    if (horizontal)
        *horizontal = display->pixelsWide / widthInches;
    if (vertical)
        *vertical = display->pixelsHigh / heightInches;
    return 0;
}

double GetDeviceDPI()
{
    const double cached = g_deviceDPI.load();
    if (cached >= 0)
        return cached;
    double horizontal = 0;
    double vertical = 0;
    double dpi = 72.0;
    if (GetMainDisplayDPI(&horizontal, &vertical) == 0)
        dpi = double(std::round(float(horizontal)));
    // The fallback of 72 is kept too, so a display that reports its size later is not asked again.
    g_deviceDPI.store(dpi);
    return dpi;
}
