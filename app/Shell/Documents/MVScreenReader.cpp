/*
 * Picks a capture command line for the requested kind, puts the target file into it, runs it and
 * blocks until it ends. The user default comes first, then gnome-screenshot, then import, and the
 * tool's exit code becomes the answer.
 */
#include "MVScreenReader.h"

#include "defaults/UserDefaults.h"

#include <QProcess>
#include <QStandardPaths>
#include <QVariantList>

const QString MVScreenReader::MVScreenCaptureCommandsKey = QStringLiteral("MVScreenCaptureCommands");

QStringList MVScreenReader::commandForKind(int kind, const QString &path)
{
    // Kinds other than 1 and 2 count as 0, so the index always fits the three-entry lists below.
    const int index = kind == 1 || kind == 2 ? kind : 0;
    QStringList command;
    const QVariantList configured =
        cocoa::UserDefaults::standardUserDefaults().objectForKey(MVScreenCaptureCommandsKey).toList();
    if (configured.size() == 3) {
        command = configured.at(index).toStringList();
    } else if (!QStandardPaths::findExecutable(QStringLiteral("gnome-screenshot")).isEmpty()) {
        static const QList<QStringList> gnome = {{QStringLiteral("-f")},
                                                 {QStringLiteral("-w"), QStringLiteral("-f")},
                                                 {QStringLiteral("-a"), QStringLiteral("-f")}};
        command = QStringList{QStringLiteral("gnome-screenshot")} + gnome.at(index) + QStringList{QStringLiteral("%@")};
    } else if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        // ImageMagick: the root window, else the window or area the user clicks or drags.
        command = {QStringLiteral("import")};
        if (index == 0)
            command << QStringLiteral("-window") << QStringLiteral("root");
        command << QStringLiteral("%@");
    }
    // Only an argument that is exactly %@ is replaced. For kind 2, gnome-screenshot ends up with
    // -a, -f and the path.
    for (QString &argument : command)
        if (argument == QLatin1String("%@"))
            argument = path;
    return command;
}

int MVScreenReader::captureScreenAreaToFile(int kind, const QString &path)
{
    const QStringList command = commandForKind(kind, path);
    if (command.isEmpty() || command.first().isEmpty())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(command.first(), command.mid(1));
    // Minus one switches the timeout off, because the user may take any time to pick a window or
    // an area.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return -1;
    // The exit code means nothing after a crash, so only a normal exit passes it on.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
