#pragma once
// What an updater asks of its delegate. Default bodies give the updater's own
// behaviour, so a delegate overrides only what it decides.

#include "MVAppcast.h"

#include <memory>

class MVUpdater;

// Orders two versions: negative when the first is older, 0 when equal,
// positive when it is newer.
class MVVersionComparison {
public:
    virtual ~MVVersionComparison() = default;
    virtual int compareVersionToVersion(const QString &versionA, const QString &versionB) = 0;
};

class MVUpdaterDelegate {
public:
    virtual ~MVUpdaterDelegate() = default;

    // The item to offer, or null for none. Default: the updater's own choice.
    virtual std::shared_ptr<MVAppcastItem> bestValidUpdateInAppcastForUpdater(const MVAppcast &appcast,
                                                                             MVUpdater *updater);
    // Whether a requested check that found nothing says so. Default: yes.
    virtual bool updaterDidNotFindUpdate(MVUpdater *) { return true; }
    // Whether the updater may ask the user for permission to check
    // automatically. This updater never asks; the answer is kept for callers.
    virtual bool updaterShouldPromptForPermissionToCheckForUpdates(MVUpdater *) { return false; }
    // The comparator that decides "newer"; null: the updater's own.
    virtual MVVersionComparison *versionComparatorForUpdater(MVUpdater *) { return nullptr; }
    // The user chose to get the item; its page is opened next.
    virtual void updaterWillInstallUpdate(MVUpdater *, const std::shared_ptr<MVAppcastItem> &) {}
    // Called before the updater restarts the program (it never does here:
    // an update is a page the user opens).
    virtual void updaterWillRelaunchApplication(MVUpdater *) {}
};
