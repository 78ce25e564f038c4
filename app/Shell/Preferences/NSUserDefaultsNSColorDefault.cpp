/*
 * Converts colours to and from archive bytes, so that they can be kept as data values in whichever
 * defaults object the caller passes.
 */
#include "NSUserDefaultsNSColorDefault.h"

#include "archive/ColorArchive.h"
#include "defaults/UserDefaults.h"

void NSUserDefaultsNSColorDefault::setColorForKey(cocoa::UserDefaults &defaults, const QColor &color,
                                                  const QString &key)
{
    defaults.setDataForKey(cocoa::ColorArchive::archivedDataWithColor(color), key);
}

QColor NSUserDefaultsNSColorDefault::colorForKey(const cocoa::UserDefaults &defaults, const QString &key)
{
    return cocoa::ColorArchive::unarchiveColor(defaults.dataForKey(key));
}
