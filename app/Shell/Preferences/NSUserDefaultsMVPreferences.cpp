/*
 * Reads and writes four view settings in the standard user defaults. Each reader falls back when
 * its key is missing and stores that fallback, so a read can change the defaults. The writers
 * store what they are given; the range checks for the view and zoom settings happen on reading.
 */
#include "NSUserDefaultsMVPreferences.h"

#include "defaults/UserDefaults.h"

namespace {

cocoa::UserDefaults &defaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

// Tests the object itself, so a stored 0 or false still counts as present.
bool hasValue(const QString &key)
{
    return defaults().objectForKey(key).isValid();
}

const QString kPageLayout = QStringLiteral("defaultPageLayout");
const QString kView = QStringLiteral("defaultView");
const QString kZoom = QStringLiteral("defaultZoom");
const QString kWelcome = QStringLiteral("welcomeScreen");

} // namespace

qint64 NSUserDefaultsMVPreferences::ReadPageLayoutType()
{
    if (hasValue(kPageLayout))
        return defaults().integerForKey(kPageLayout);
    defaults().setIntegerForKey(1, kPageLayout);
    return 1;
}

void NSUserDefaultsMVPreferences::WritePageLayoutType(qint64 type)
{
    defaults().setIntegerForKey(type, kPageLayout);
}

qint64 NSUserDefaultsMVPreferences::ReadDefaultViewType()
{
    if (!hasValue(kView)) {
        defaults().setIntegerForKey(1, kView);
        return 1;
    }
    const qint64 value = defaults().integerForKey(kView);
    // An out-of-range value is replaced in the answer only: a stored 7 reads as 1 and stays 7 in
    // the defaults.
    return value >= 0 && value <= 3 ? value : 1;
}

void NSUserDefaultsMVPreferences::WriteDefaultViewType(qint64 type)
{
    defaults().setIntegerForKey(type, kView);
}

qint64 NSUserDefaultsMVPreferences::ReadDefaultVewScaleType()
{
    const qint64 value = defaults().integerForKey(kZoom);
    if (!hasValue(kZoom) || value == 0) {
        defaults().setIntegerForKey(1, kZoom);
        return 1;
    }
    // 0 was handled above, so 1 to 3 pass, and 4 gives 1 without being overwritten.
    return value > 0 && value < 4 ? value : 1;
}

void NSUserDefaultsMVPreferences::WriteDefaultViewScaleType(qint64 type)
{
    defaults().setIntegerForKey(type, kZoom);
}

bool NSUserDefaultsMVPreferences::ReadWelcomeScreenValue()
{
    if (hasValue(kWelcome))
        return defaults().boolForKey(kWelcome);
    defaults().setBoolForKey(false, kWelcome);
    return false;
}

void NSUserDefaultsMVPreferences::WriteWelcomeScreenValue(bool value)
{
    defaults().setBoolForKey(value, kWelcome);
}
