/*
 * Asks xdg-mime which desktop entry handles mailto links and looks that name up in the application
 * folders, blocking the caller while the program runs.
 */
#include "MVUtils.h"

#include <QProcess>
#include <QStandardPaths>

QString MVUtils::defaultMailClient()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForStarted(3000))
        return QString();
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    const QString desktopId = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // A valid answer is a bare file name; one with a slash could lead the lookup outside the
    // application folders.
    if (query.exitCode() != 0 || desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return QString();
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    return path.isEmpty() ? QString() : path;
}
