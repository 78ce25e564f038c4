/*
 * Gives typed access to the property dictionary the constructor stores. Nothing is parsed ahead or
 * cached: each getter looks its key up on every call, and a missing key comes out as an empty map,
 * string or URL rather than an error. Version and page address are read through enclosure(),
 * because the feed gives them as attributes of that element.
 */
#include "MVAppcastItem.h"

const QString MVAppcastElementEnclosure = QStringLiteral("enclosure");
const QString MVAppcastElementReleaseNotesLink = QStringLiteral("releaseNotesLink");
const QString MVAppcastElementDescription = QStringLiteral("description");
const QString MVAppcastAttributeURL = QStringLiteral("url");
const QString MVAppcastAttributeVersion = QStringLiteral("version");
const QString MVAppcastAttributeShortVersionString = QStringLiteral("shortVersionString");

MVAppcastItem::MVAppcastItem(const QVariantMap &dictionary)
    : m_properties(dictionary)
{
}

QVariantMap MVAppcastItem::enclosure() const
{
    return m_properties.value(MVAppcastElementEnclosure).toMap();
}

QString MVAppcastItem::title() const
{
    return m_properties.value(QStringLiteral("title")).toString();
}

QString MVAppcastItem::versionString() const
{
    return enclosure().value(MVAppcastAttributeVersion).toString();
}

QString MVAppcastItem::displayVersionString() const
{
    const QString shortVersion = enclosure().value(MVAppcastAttributeShortVersionString).toString();
    // For display only: "2.0" with version "2.0.341" shows "2.0", while update checks compare
    // versionString().
    return shortVersion.isEmpty() ? versionString() : shortVersion;
}

QString MVAppcastItem::itemDescription() const
{
    return m_properties.value(MVAppcastElementDescription).toString();
}

QUrl MVAppcastItem::releaseNotesURL() const
{
    // Element text may carry line breaks around the address.
    const QString link = m_properties.value(MVAppcastElementReleaseNotesLink).toString().trimmed();
    return link.isEmpty() ? QUrl() : QUrl(link);
}

QUrl MVAppcastItem::fileURL() const
{
    const QString url = enclosure().value(MVAppcastAttributeURL).toString().trimmed();
    return url.isEmpty() ? QUrl() : QUrl(url);
}
