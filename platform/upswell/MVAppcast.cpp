/*
 * Turns an update feed, or a service's answer in another XML layout, into a list of appcast items.
 * Both parsers walk the document with a stream reader, gather each record into a property map and
 * build an item from it, so later code sees one shape for both sources. They check the root
 * element first and read on to the end of the document before accepting the result. A failure
 * gives no appcast at all, never a partial list.
 */
#include "MVAppcast.h"

#include <QXmlStreamReader>

namespace {

// Callers may pass no error string, in which case the reason is dropped.
void fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

// Keyed by the local name, without the namespace prefix. If two attributes differ only in prefix,
// the later one replaces the earlier.
QVariantMap attributesOf(const QXmlStreamReader &reader)
{
    QVariantMap map;
    for (const QXmlStreamAttribute &a : reader.attributes())
        map.insert(a.name().toString(), a.value().toString());
    return map;
}

// Reads the children of the current <item> into its property dictionary.
QVariantMap readItem(QXmlStreamReader &reader)
{
    // A child element that occurs twice keeps its last value, since inserting replaces.
    QVariantMap properties;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (name == MVAppcastElementEnclosure) {
            properties.insert(name, attributesOf(reader));
            // The loop needs the reader at the end of the child it has just handled. Reading
            // attributes does not move it, so the element is skipped explicitly; readElementText()
            // moves on by itself.
            reader.skipCurrentElement();
        } else {
            // Text inside nested markup is included, where the default would raise an error and
            // spoil the whole feed.
            properties.insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
        }
    }
    return properties;
}

} // namespace

MVAppcast::MVAppcast(QList<std::shared_ptr<MVAppcastItem>> items)
    : m_items(std::move(items))
{
}

std::optional<MVAppcast> MVAppcast::fromRSS(const QByteArray &body, QString *error)
{
    QXmlStreamReader reader(body);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("rss")) {
        fail(error, reader.hasError() ? reader.errorString() : QStringLiteral("The feed is not an RSS document."));
        return std::nullopt;
    }
    QList<std::shared_ptr<MVAppcastItem>> items;
    // Tells a feed without a channel, which is refused, from one whose channel has no items, which
    // gives an empty list.
    bool channel = false;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("channel")) {
            reader.skipCurrentElement();
            continue;
        }
        channel = true;
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("item"))
                items << std::make_shared<MVAppcastItem>(readItem(reader));
            else
                reader.skipCurrentElement();
        }
    }
    // Read to the end: a fault after the last item still makes the feed unusable.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        fail(error, reader.errorString());
        return std::nullopt;
    }
    if (!channel) {
        fail(error, QStringLiteral("The feed has no channel."));
        return std::nullopt;
    }
    return MVAppcast(std::move(items));
}

// Rearranges each FullInstaller record into the properties an RSS item would have. An answer with
// no such record is still a success with an empty list.
std::optional<MVAppcast> MVAppcast::fromServiceDocument(const QByteArray &body, QString *error)
{
    QXmlStreamReader reader(body);
    // The root name is compared exactly as spelled here.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Respone")) {
        fail(error, reader.hasError() ? reader.errorString() : QStringLiteral("The document is not a service answer."));
        return std::nullopt;
    }
    QList<std::shared_ptr<MVAppcastItem>> items;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("FullInstaller")) {
            reader.skipCurrentElement();
            continue;
        }
        QVariantMap record;
        while (reader.readNextStartElement())
            record.insert(reader.name().toString(), reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
        // The version serves twice, in the enclosure and as the title. A field that the record
        // lacks is passed on as an invalid value.
        QVariantMap enclosure{{MVAppcastAttributeVersion, record.value(QStringLiteral("Version"))},
                              {MVAppcastAttributeURL, record.value(QStringLiteral("URL"))}};
        items << std::make_shared<MVAppcastItem>(QVariantMap{
            {QStringLiteral("title"), record.value(QStringLiteral("Version"))},
            {MVAppcastElementDescription, record.value(QStringLiteral("Description"))},
            {MVAppcastElementEnclosure, enclosure}});
    }
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        fail(error, reader.errorString());
        return std::nullopt;
    }
    return MVAppcast(std::move(items));
}
