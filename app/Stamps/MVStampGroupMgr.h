#pragma once
// The process's stamp store: the three built-in groups, the user's custom
// stamps in their groups, and the recent stamps, kept in Stamps.plist in the
// user's data folder. Every change is written at once, atomically; a failed
// write is reported and tried again at the next change.

#include "MVStampGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class MVStampGroupMgr {
public:
    // Shows the store's messages; a message box unless replaced (tests).
    using MessagePresenter = std::function<void(const QString &title, const QString &message)>;
    static void setMessagePresenter(MessagePresenter presenter);

    // Made and loaded on first use.
    static std::shared_ptr<MVStampGroupMgr> sharedStampGroupMgr();
    // Saves and forgets the shared store; the next use loads it again.
    static void ReleaseShareStampGroupMgr();
    static bool hasSharedStampGroupMgr();
    // <AppDataLocation>/Stamp/Stamps.plist
    static QString stampFilePath();

    const QList<std::shared_ptr<MVStampGroup>> &stampGroups() const { return m_groups; }
    QList<std::shared_ptr<MVStampGroup>> groupListWithNoEmpty() const;
    QStringList stampGroupsNameWithNoEmpty() const;
    std::shared_ptr<MVStampGroup> stampGroupOfName(const QString &name) const;
    std::shared_ptr<MVStampGroup> stampGroupOfObject(const std::shared_ptr<MVStampData> &stamp) const;

    void addStampDataWithGroupName(const std::shared_ptr<MVStampData> &stamp, const QString &groupName);
    void moveStampObjectToOtherGroupNewStampGroupIndex(const std::shared_ptr<MVStampData> &stamp,
                                                       const std::shared_ptr<MVStampGroup> &group, qsizetype index);
    void moveStampObjectToOtherGroupNewStampGroup(const std::shared_ptr<MVStampData> &stamp,
                                                  const std::shared_ptr<MVStampGroup> &group);
    void moveStampObjectToOtherGroupNameGroupName(const std::shared_ptr<MVStampData> &stamp, const QString &groupName);
    // Within its own group: the stamp's custom entry goes to `index`.
    void moveStampObjectInGroupIndex(const std::shared_ptr<MVStampData> &stamp, qsizetype index);
    // From the recent list and from its group's custom list.
    void deleteStampData(const std::shared_ptr<MVStampData> &stamp);
    void deleteRecentStamp(const std::shared_ptr<MVStampData> &stamp);
    // At most the first five.
    QList<std::shared_ptr<MVStampData>> recentStamps() const;

    // Writes the file now; false (after telling the user once) when it fails.
    bool saveData();
    // The file's contents as they would be written.
    QVariantMap storeDictionary() const;

private:
    MVStampGroupMgr();
    void load();
    void loadGroups(const QVariantMap &root);
    void loadRecentStamps(const QVariantMap &root);
    void keepDamagedFile(const QString &path);
    void tell(const QString &title, const QString &message) const;

    std::shared_ptr<MVStampGroup> m_dynamicGroup, m_signHereGroup, m_businessGroup;
    QList<std::shared_ptr<MVStampGroup>> m_groups;
    QList<std::shared_ptr<MVStampData>> m_recent;
    bool m_lastWriteFailed = false;
};
