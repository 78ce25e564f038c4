/*
 * Forwards MVProduct's system version checks to cocoa::SystemVersion, so both give the same
 * answers.
 */
#include "MVProduct.h"

#include "system/SystemVersion.h"

bool MVProduct::isGreaterEqualSystemVersion(const QString &version)
{
    return cocoa::SystemVersion::isGreaterEqualSystemVersion(version);
}

int MVProduct::compareSystemVersion(const QString &version)
{
    return cocoa::SystemVersion::compareSystemVersion(version);
}
