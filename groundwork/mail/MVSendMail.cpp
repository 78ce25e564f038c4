/*
 * Starts an external mail program as a detached process, for an empty message or with a file
 * attached, and presents the desktop's mail handler as the account. Both launches fetch the
 * program through mailProgram, so setMailProgram takes effect from the next launch on; a mutex
 * guards the name. A true result means that the process started, not that a message was written or
 * sent.
 */
#include "MVSendMail.h"

#include "utils/MVUtils.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QFile>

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

// The untranslated Name of a desktop entry file; empty when it has none.
QString desktopEntryName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // A name counts only inside the main group, since action groups further down carry names of
    // their own. A translated line such as Name[de]= does not match the prefix.
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Name=")))
            return line.mid(5).trimmed();
    }
    return QString();
}

} // namespace

std::optional<QStringList> MVSendMail::getAccounts()
{
    // The desktop's mailto handler stands for the one account it sends from.
    const QString handler = MVUtils::defaultMailClient();
    if (handler.isEmpty())
        return QStringList();
    QString name = desktopEntryName(handler);
    // The file name stands in, cut at its last dot: org.example.Mail.desktop gives
    // org.example.Mail.
    if (name.isEmpty())
        name = QFileInfo(handler).completeBaseName();
    return QStringList{name};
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
    // An absolute path does not depend on the started program's working directory and cannot be
    // mistaken for an option.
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
