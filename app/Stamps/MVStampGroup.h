#pragma once
// One named group of stamps: built-in stamps fixed at start, then the
// user's stamps in display order. Store entries that did not decode are
// kept beside them, at the position they had in the file, and written back.

#include "MVStampData.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class MVStampGroup {
public:
    // initWithGroupName:
    explicit MVStampGroup(const QString &groupName) : m_groupName(groupName) {}

    void addObject(const std::shared_ptr<MVStampData> &stamp) { m_custom.append(stamp); }
    // Inserts below the length, appends otherwise.
    void addObjectIndex(const std::shared_ptr<MVStampData> &stamp, qsizetype index);
    void addToFixed(const std::shared_ptr<MVStampData> &stamp) { m_fixed.append(stamp); }
    void deleteWithObject(const std::shared_ptr<MVStampData> &stamp) { m_custom.removeAll(stamp); }
    void deleteWithIndex(qsizetype index);

    bool hasCustomStamp() const { return !m_custom.isEmpty(); }
    bool isEmpty() const { return m_custom.isEmpty() && m_fixed.isEmpty(); }
    QList<std::shared_ptr<MVStampData>> allStamplist() const { return m_fixed + m_custom; }
    const QList<std::shared_ptr<MVStampData>> &fixedStamplist() const { return m_fixed; }
    const QList<std::shared_ptr<MVStampData>> &customStamplist() const { return m_custom; }
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &name) { m_groupName = name; }
    // Null for user groups.
    QString groupID() const { return m_groupID; }
    void setGroupID(const QString &id) { m_groupID = id; }

    // Entries of the file that did not decode, with their position there.
    void keepUndecodedEntry(qsizetype position, const QVariant &entry) { m_undecoded.append({position, entry}); }
    const QList<std::pair<qsizetype, QVariant>> &undecodedEntries() const { return m_undecoded; }

private:
    QString m_groupName;
    QString m_groupID;
    QList<std::shared_ptr<MVStampData>> m_fixed;
    QList<std::shared_ptr<MVStampData>> m_custom;
    QList<std::pair<qsizetype, QVariant>> m_undecoded;
};
