#pragma once
// One item of the account as the service describes it. For a listed folder
// `contents` holds its children.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace cloudkit {

struct CKMetadata {
    QString name;
    QString pathDisplay; // "" for the root
    QString pathLower;
    QString id;
    bool isFolder = false;
    qint64 size = 0;
    QString rev;
    QString contentHash;
    QDateTime serverModified;
    bool isDeleted = false;
    QList<CKMetadata> contents;

    // The path to show and to use: the root is "/".
    QString path() const { return pathDisplay.isEmpty() ? QStringLiteral("/") : pathDisplay; }

    // From an entry of list_folder or get_metadata; a missing ".tag" counts
    // as a file unless the object carries no file fields.
    static CKMetadata fromJson(const QJsonObject &object);
    static CKMetadata root();
};

// The same item: the same lower-case path.
inline bool operator==(const CKMetadata &a, const CKMetadata &b)
{
    return a.pathLower == b.pathLower;
}

} // namespace cloudkit
