#include "MVSendMail.h"

#include "MVUtils.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>

namespace {

QMutex &programMutex()
{
    static QMutex m;
    return m;
}

QString &programName()
{
    static QString name = QStringLiteral("xdg-email");
    return name;
}

} // namespace

std::optional<QStringList> MVSendMail::getAccounts()
{
    return std::nullopt;
}

bool MVSendMail::openMail()
{
    return QProcess::startDetached(mailProgram(), {QStringLiteral("mailto:")});
}

bool MVSendMail::sendMail2SubjectMessageFileSendNow(const QString &recipient, const QString &subject,
                                                     const QString &message, const QString &file, bool sendNow)
{
    Q_UNUSED(recipient);
    Q_UNUSED(subject);
    Q_UNUSED(message);
    Q_UNUSED(sendNow);
    if (file.isEmpty())
        return false;
    return QProcess::startDetached(mailProgram(), {QStringLiteral("--attach"), QFileInfo(file).absoluteFilePath()});
}

QString MVSendMail::mailProgram()
{
    QMutexLocker lock(&programMutex());
    return programName();
}

void MVSendMail::setMailProgram(const QString &program)
{
    QMutexLocker lock(&programMutex());
    programName() = program;
}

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
    if (query.exitCode() != 0 || desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return QString();
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    return path.isEmpty() ? QString() : path;
}
