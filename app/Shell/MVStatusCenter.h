#pragma once
// The status bus: the current status record and its observers, told in two
// passes (will change, did change) whenever the record is replaced. Groups
// collect several field changes into one change. Main thread only.
//
// Observers are not owned: an observer removes itself (removeStatus or
// destroyStatus) before it is destroyed, and is never called afterwards, also
// when it goes during a notice pass.

#include "MVStatus.h"
#include "MVStatusCenterDelegate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MVStatusCenter {
public:
    MVStatusCenter();

    // The shared centre, never freed.
    static MVStatusCenter *share();

    void registerStatusStatus(MVStatusCenterDelegate *observer, const std::shared_ptr<MVStatus> &status);
    void removeStatus(MVStatusCenterDelegate *observer);
    void destroyStatus(MVStatusCenterDelegate *observer);
    bool saveStatus(MVStatusCenterDelegate *observer);
    bool restoreStatus(MVStatusCenterDelegate *observer);
    void clear();

    void beginStatusGroup();
    void endStatusGroup();
    // The innermost open group's record, else null.
    std::shared_ptr<MVStatus> groupStatus() const;
    bool isGroup() const { return !m_statusGroup.isEmpty(); }

    qint64 mainMode() const { return m_currentStatus->mainMode(); }
    qint64 handleType() const { return m_currentStatus->handleType(); }
    qint64 handleObject() const { return m_currentStatus->handleObject(); }
    qint64 statusFlag() const { return m_currentStatus->statusFlag(); }
    void setMainMode(qint64 value);
    void setHandleType(qint64 value);
    void setHandleObject(qint64 value);
    void setStatusFlag(qint64 value);

    void changeStatus(const std::shared_ptr<MVStatus> &status);
    void forceStatusNotice();

    std::shared_ptr<MVStatus> currentStatus() const { return m_currentStatus; }
    // Stores only; nobody is told.
    void setCurrentStatus(const std::shared_ptr<MVStatus> &status);
    bool statusHasNotChanaged(const std::shared_ptr<MVStatus> &status) const;

    QList<MVStatusCenterDelegate *> observers() const { return m_resisterList; }
    bool hasSavedStatus(const QString &identifier) const { return m_statusContainer.contains(identifier); }

private:
    template <class Setter>
    void setField(qint64 value, qint64 current, bool alwaysApply, Setter set);
    void notify(const std::shared_ptr<MVStatus> &newStatus, const std::function<void()> &between);

    std::shared_ptr<MVStatus> m_currentStatus;
    QList<MVStatusCenterDelegate *> m_resisterList;
    QList<std::shared_ptr<MVStatus>> m_statusGroup;
    QHash<QString, std::shared_ptr<MVStatus>> m_statusContainer;
};
