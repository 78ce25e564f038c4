#pragma once
// One update offered by a feed. Its property dictionary is what the feed
// said about it:
// - each child element of the RSS <item> under its local name, as text
//   ("title", "description", "pubDate", "link", "supportLowestVersion", ...);
// - "releaseNotesLink": the release-notes address (element
//   <releaseNotesLink>, in any namespace);
// - "enclosure": a dictionary of the <enclosure> element's attributes under
//   their local names: "url" (the update's page), "version" (the version the
//   item carries, compared with the host's), "shortVersionString",
//   "useForVersion", "allowAutoUpdate", "upgradeType", "isOCRUpdate".
//
// <rss version="2.0"><channel><item>
//   <title>Quireworks 1.2</title>
//   <releaseNotesLink>https://host/notes.html</releaseNotesLink>
//   <enclosure url="https://host/download.html" version="1.2" useForVersion="1.1"
//              upgradeType="incrementtype"/>
// </item></channel></rss>

#include <QString>
#include <QUrl>
#include <QVariantMap>

extern const QString MVAppcastElementEnclosure;
extern const QString MVAppcastElementReleaseNotesLink;
extern const QString MVAppcastElementDescription;
extern const QString MVAppcastAttributeURL;
extern const QString MVAppcastAttributeVersion;
extern const QString MVAppcastAttributeShortVersionString;

class MVAppcastItem {
public:
    explicit MVAppcastItem(const QVariantMap &dictionary);

    QVariantMap propertiesDictionary() const { return m_properties; }
    QVariantMap enclosure() const;

    QString title() const;
    // The enclosure's "version".
    QString versionString() const;
    // "shortVersionString" when given, else the version.
    QString displayVersionString() const;
    QString itemDescription() const;
    // Empty when the item has none.
    QUrl releaseNotesURL() const;
    // The enclosure's "url": the page the user opens to get the update.
    QUrl fileURL() const;

private:
    QVariantMap m_properties;
};
