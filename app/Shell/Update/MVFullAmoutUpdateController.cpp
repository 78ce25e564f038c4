/*
 * Serves the full-installer updater as delegate and comparator, borrowing the incremental
 * controller's comparison and sharing its stored failure count.
 */
#include "MVFullAmoutUpdateController.h"

#include "MVIncrementUpdateController.h"
#include "upswell/MVUpdater.h"
#include "defaults/UserDefaults.h"

int MVFullAmoutUpdateController::compareVersionToVersion(const QString &hostVersion, const QString &candidateVersion)
{
    MVIncrementUpdateController *program = MVIncrementUpdateController::shareUpdateController();
    const int first = program->compareVersionToVersion(hostVersion, candidateVersion);
    if (first == 0)
        return 0;
    const auto bundle = MVUpdater::sharedUpdater()->hostBundle();
    const QString shortVersion = bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString() : QString();
    const QString build = bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString() : QString();
    // Both sides get the same build, so the short versions decide: 3.1 with build 40 against
    // candidate 3.2 compares "3.1.40" with "3.2.40" and gives -1. The hostVersion argument only
    // served the equality test above.
    return program->compareVersionToVersion(QStringLiteral("%1.%2").arg(shortVersion, build),
                                            QStringLiteral("%1.%2").arg(candidateVersion, build));
}

void MVFullAmoutUpdateController::updaterWillRelaunchApplication(MVUpdater *)
{
    // bestValidUpdateInAppcastForUpdater reads this count, so incremental packages get a new
    // chance after the relaunch.
    cocoa::UserDefaults::standardUserDefaults().setIntegerForKey(0, QStringLiteral("MVUpdateInstalFailedCount"));
}
