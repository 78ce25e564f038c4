#pragma once
// Delegate and version comparator of the full-installer updater.

#include "upswell/MVUpdaterDelegate.h"

class MVFullAmoutUpdateController : public MVUpdaterDelegate, public MVVersionComparison {
public:
    MVVersionComparison *versionComparatorForUpdater(MVUpdater *) override { return this; }
    // Equal when the program's comparison says so; otherwise compares
    // "<short version>.<build>" of the program with "<candidate>.<build>".
    int compareVersionToVersion(const QString &hostVersion, const QString &candidateVersion) override;
    void updaterWillRelaunchApplication(MVUpdater *updater) override;
};
