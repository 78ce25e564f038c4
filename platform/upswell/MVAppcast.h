#pragma once
// The items of one feed, in feed order.

#include "MVAppcastItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MVAppcast {
public:
    MVAppcast() = default;
    explicit MVAppcast(QList<std::shared_ptr<MVAppcastItem>> items);

    QList<std::shared_ptr<MVAppcastItem>> items() const { return m_items; }

    // An RSS 2.0 appcast (format in MVAppcastItem.h). No value, and the
    // reason in `error`, when the body is not well-formed XML or not an RSS
    // document with a channel.
    static std::optional<MVAppcast> fromRSS(const QByteArray &body, QString *error = nullptr);

    // The full-installer record of the service document:
    //   <Respone> ... <FullInstaller><Version>2.0</Version>
    //     <URL>https://host/download.html</URL><Description>html</Description>
    //   </FullInstaller></Respone>
    // One item (version, enclosure url, description) per <FullInstaller>;
    // a document without one is an empty feed.
    static std::optional<MVAppcast> fromServiceDocument(const QByteArray &body, QString *error = nullptr);

private:
    QList<std::shared_ptr<MVAppcastItem>> m_items;
};
