/*
 * Defines each notification name once, with its own identifier as its text, so that posters and
 * observers compare the same strings.
 */
#include "MVUpswellNotifications.h"

const QString MVInstallerFailedNotification = QStringLiteral("MVInstallerFailedNotification");
const QString MVAllowAutomaticallyUpdateNotification = QStringLiteral("MVAllowAutomaticallyUpdateNotification");
const QString MVDownloadFailedNotification = QStringLiteral("MVDownloadFailedNotification");
const QString MVUpdateAlertChoiceNotification = QStringLiteral("MVUpdateAlertChoiceNotification");
