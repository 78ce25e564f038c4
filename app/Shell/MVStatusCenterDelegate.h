#pragma once
// An observer of the status centre. Empty bodies mean "does not answer".

#include <QString>

#include <memory>

class MVStatus;
class MVStatusCenter;

class MVStatusCenterDelegate {
public:
    virtual ~MVStatusCenterDelegate() = default;
    // The key of the observer's saved record; null for none.
    virtual QString indentifierOfStatus(MVStatusCenter *) { return QString(); }
    virtual void statusWillChangedNewStatus(MVStatusCenter *, const std::shared_ptr<MVStatus> &) {}
    // Read the centre's currentStatus() for the new record.
    virtual void statusDidChanged(MVStatusCenter *) {}
};
