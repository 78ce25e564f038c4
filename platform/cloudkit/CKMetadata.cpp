/*
 * Builds item records from the service's JSON, where an absent key gives an empty string, zero or
 * an invalid date, not a failure.
 */
#include "CKMetadata.h"

namespace cloudkit {

CKMetadata CKMetadata::fromJson(const QJsonObject &o)
{
    CKMetadata m;
    const QString tag = o.value(QLatin1String(".tag")).toString();
    m.isFolder = tag == QLatin1String("folder");
    m.isDeleted = tag == QLatin1String("deleted");
    m.name = o.value(QLatin1String("name")).toString();
    m.pathDisplay = o.value(QLatin1String("path_display")).toString();
    m.pathLower = o.value(QLatin1String("path_lower")).toString();
    // Equality compares pathLower alone, so items left without one would all count as the same
    // item.
    if (m.pathLower.isEmpty())
        m.pathLower = m.pathDisplay.toLower();
    m.id = o.value(QLatin1String("id")).toString();
    // Read through a double, which is exact for whole numbers up to 2^53.
    m.size = qint64(o.value(QLatin1String("size")).toDouble());
    m.rev = o.value(QLatin1String("rev")).toString();
    m.contentHash = o.value(QLatin1String("content_hash")).toString();
    m.serverModified = QDateTime::fromString(o.value(QLatin1String("server_modified")).toString(), Qt::ISODate);
    return m;
}

CKMetadata CKMetadata::root()
{
    CKMetadata m;
    m.isFolder = true;
    return m;
}

} // namespace cloudkit
