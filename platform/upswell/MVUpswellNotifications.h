#pragma once
// Notifications the updaters post through the default notification centre.
// The posted object is the updater.

#include <QString>

// Opening an update's page failed. userInfo "version": the item's version.
extern const QString MVInstallerFailedNotification;
// The automatic check was allowed or refused. userInfo "allowed": bool.
extern const QString MVAllowAutomaticallyUpdateNotification;
// A feed could not be fetched or read. userInfo "error": the reason.
extern const QString MVDownloadFailedNotification;
// The user answered the update window. userInfo "choice": "download",
// "skip" or "later"; "version": the item's version.
extern const QString MVUpdateAlertChoiceNotification;
