/*
 * Keeps the current status and tells registered observers about changes to it, once before and
 * once after the swap. A setter goes through setField, which writes either to the innermost open
 * group or to a copy that changeStatus then announces. Ending a group announces its collected
 * changes together. Saved statuses are kept per observer identifier, so an observer can bring its
 * own back later.
 */
#include "MVStatusCenter.h"

MVStatusCenter::MVStatusCenter()
    : m_currentStatus(MVStatus::status())
{
}

MVStatusCenter *MVStatusCenter::share()
{
    // Made with new and not deleted, so it stays usable while other statics are destroyed at exit.
    static MVStatusCenter *center = new MVStatusCenter;
    return center;
}

void MVStatusCenter::registerStatusStatus(MVStatusCenterDelegate *observer, const std::shared_ptr<MVStatus> &status)
{
    // An observer is listed once, so it hears each pass once. The list holds bare pointers: an
    // observer must be removed before it is destroyed.
    if (observer && !m_resisterList.contains(observer))
        m_resisterList.append(observer);
    // The new observer is already listed here, so it hears this change too.
    if (status)
        changeStatus(status);
}

void MVStatusCenter::removeStatus(MVStatusCenterDelegate *observer)
{
    m_resisterList.removeAll(observer);
}

void MVStatusCenter::destroyStatus(MVStatusCenterDelegate *observer)
{
    if (!observer)
        return;
    // The observer itself is asked for its identifier, so it must still be alive at this point.
    const QString identifier = observer->indentifierOfStatus(this);
    if (!identifier.isNull())
        m_statusContainer.remove(identifier);
    removeStatus(observer);
}

bool MVStatusCenter::saveStatus(MVStatusCenterDelegate *observer)
{
    if (!observer || !m_resisterList.contains(observer))
        return false;
    const QString identifier = observer->indentifierOfStatus(this);
    if (identifier.isNull())
        return false;
    // Stores a copy and replaces an earlier one under the same identifier.
    m_statusContainer.insert(identifier, m_currentStatus->copy());
    return true;
}

bool MVStatusCenter::restoreStatus(MVStatusCenterDelegate *observer)
{
    if (!observer)
        return false;
    const QString identifier = observer->indentifierOfStatus(this);
    if (identifier.isNull())
        return false;
    const auto saved = m_statusContainer.value(identifier);
    if (!saved)
        return false;
    // The saved record itself becomes current and also stays in the container. Later setters leave
    // it intact, since setField works on a copy. The result is true even when the status was equal
    // and nobody was told.
    changeStatus(saved);
    return true;
}

void MVStatusCenter::clear()
{
    m_statusContainer.clear();
    m_resisterList.clear();
    m_currentStatus = MVStatus::status();
}

void MVStatusCenter::beginStatusGroup()
{
    // While the group is open, setters write to this copy and send no notice, so several changes
    // arrive as one.
    m_statusGroup.append(m_currentStatus->copy());
}

void MVStatusCenter::endStatusGroup()
{
    if (m_statusGroup.isEmpty())
        return;
    const std::shared_ptr<MVStatus> record = m_statusGroup.last();
    // The group stays open during the notices of its change, so a group begun
    // and ended by an observer sits above this one.
    changeStatus(record);
    // Looked up again by pointer, because observers may have opened or closed groups during the
    // notices; -1 means the record is already gone.
    const qsizetype at = m_statusGroup.lastIndexOf(record);
    if (at >= 0)
        m_statusGroup.removeAt(at);
}

std::shared_ptr<MVStatus> MVStatusCenter::groupStatus() const
{
    return m_statusGroup.isEmpty() ? nullptr : m_statusGroup.last();
}

template <class Setter>
void MVStatusCenter::setField(qint64 value, qint64 current, bool alwaysApply, Setter set)
{
    // A value equal to the current one ends here without a copy or a notice, unless the caller
    // insists.
    if (value == current && !alwaysApply)
        return;
    if (!m_statusGroup.isEmpty()) {
        set(*m_statusGroup.last(), value);
        return;
    }
    // The change goes into a copy because changeStatus compares it with the current record; edited
    // in place, the two would be the same object and no notice would go out.
    const auto copy = m_currentStatus->copy();
    set(*copy, value);
    changeStatus(copy);
}

void MVStatusCenter::setMainMode(qint64 value)
{
    setField(value, mainMode(), false, [](MVStatus &s, qint64 v) { s.setMainMode(v); });
}

void MVStatusCenter::setHandleType(qint64 value)
{
    // Type 0 also clears the tool within the same copy, so observers hear of both in one change.
    setField(value, handleType(), false, [](MVStatus &s, qint64 v) { s.setHandleType(v); });
}

void MVStatusCenter::setHandleObject(qint64 value)
{
    // -1 always goes through: it clears a tool a group may have chosen.
    setField(value, handleObject(), value == -1, [](MVStatus &s, qint64 v) { s.setHandleObject(v); });
}

void MVStatusCenter::setStatusFlag(qint64 value)
{
    setField(value, statusFlag(), false, [](MVStatus &s, qint64 v) { s.setStatusFlag(v); });
}

void MVStatusCenter::notify(const std::shared_ptr<MVStatus> &newStatus, const std::function<void()> &between)
{
    // Each pass walks the list as it was when the pass began; an observer
    // removed meanwhile is skipped, as it may be gone.
    const QList<MVStatusCenterDelegate *> first = m_resisterList;
    for (MVStatusCenterDelegate *observer : first) {
        if (m_resisterList.contains(observer))
            observer->statusWillChangedNewStatus(this, newStatus);
    }
    // The swap falls between the passes: observers in the first still find the old status in the
    // center, those in the second find the new one. One registered during the first pass gets only
    // the second call.
    between();
    const QList<MVStatusCenterDelegate *> second = m_resisterList;
    for (MVStatusCenterDelegate *observer : second) {
        if (m_resisterList.contains(observer))
            observer->statusDidChanged(this);
    }
}

void MVStatusCenter::changeStatus(const std::shared_ptr<MVStatus> &status)
{
    // An equal status sends nothing. One with a null font name or an invalid colour never compares
    // equal, so it is announced each time.
    if (!status || statusHasNotChanaged(status))
        return;
    notify(status, [this, status] { m_currentStatus = status; });
}

void MVStatusCenter::forceStatusNotice()
{
    const auto current = m_currentStatus;
    // Calls notify directly, past the equality test, so both passes run although no value differs.
    notify(current, [this, current] { m_currentStatus = current->copy(); });
}

void MVStatusCenter::setCurrentStatus(const std::shared_ptr<MVStatus> &status)
{
    // Replaces the status silently and keeps the given record itself, not a copy.
    if (status)
        m_currentStatus = status;
}

bool MVStatusCenter::statusHasNotChanaged(const std::shared_ptr<MVStatus> &status) const
{
    return status && status->isEqualToStatus(*m_currentStatus);
}
