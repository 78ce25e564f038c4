/*
 * Passes a later start's files to the program already running. The later one calls
 * sendToRunningInstance, which waits for an answer; only when that fails should a program call
 * listen and become the receiver, as listen may remove a socket it finds at the path. From then on
 * acceptConnection gathers each sender's bytes until the message is complete, answers, and hands
 * the paths on. The two sides meet through socketPath alone, so it must give both the same result.
 */
#include "MVInstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message is "OPEN" or "SHOW", then one absolute path per line, then an
// empty line; the listener answers "OK".
constexpr qsizetype maximumMessage = 1 << 20;

// Asks the kernel who opened the connection, so the answer does not rest on anything the sender
// wrote. A failed query counts as another user.
bool peerIsSameUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

MVInstanceChannel::MVInstanceChannel(QObject *parent)
    : QObject(parent)
{
}

// Defined here, where QLocalServer is a complete type, as the unique_ptr in the header needs for
// deletion.
MVInstanceChannel::~MVInstanceChannel() = default;

QString MVInstanceChannel::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    return folder + QStringLiteral("/Quireworks.socket");
}

bool MVInstanceChannel::sendToRunningInstance(const QStringList &files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message = files.isEmpty() ? QByteArrayLiteral("SHOW\n") : QByteArrayLiteral("OPEN\n");
    // Paths are made absolute on this side because the running program may have another working
    // directory. For /a and /b the message is "OPEN\n/a\n/b\n\n".
    for (const QString &file : files)
        message += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine().trimmed() == "OK";
}

bool MVInstanceChannel::listen(Receiver receiver)
{
    m_receiver = std::move(receiver);
    const QString path = socketPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // The folder is private to the user; one that is not is not used.
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != ::getuid())
        return false;
    // Mode 0755 leaves 0055 after the mask and is tightened to 0700; a folder already at 0700 is
    // left alone.
    if ((st.st_mode & 0077) != 0 && ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        return false;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // A socket left by a program that ended without removing it.
        QLocalServer::removeServer(path);
        if (!m_server->listen(path))
            return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] { acceptConnection(); });
    // Recorded only after listening succeeded, so in a program that never listened
    // removeListeningSocket does nothing.
    listeningPath() = path;
    return true;
}

QString &MVInstanceChannel::listeningPath()
{
    static QString path;
    return path;
}

void MVInstanceChannel::removeListeningSocket()
{
    QString &path = listeningPath();
    if (path.isEmpty())
        return;
    QFile::remove(path);
    path.clear();
}

void MVInstanceChannel::acceptConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A message can be split over several reads, so the part received so far stays with
            // its own socket.
            QByteArray buffered = socket->property("qwBuffer").toByteArray() + socket->readAll();
            if (buffered.size() > maximumMessage) {
                socket->abort();
                return;
            }
            socket->setProperty("qwBuffer", buffered);
            if (!buffered.endsWith("\n\n") && buffered != "SHOW\n\n")
                return;
            QList<QByteArray> lines = buffered.split('\n');
            const QByteArray kind = lines.takeFirst();
            QStringList files;
            for (const QByteArray &line : lines)
                if (!line.isEmpty())
                    files.append(QString::fromUtf8(line));
            // Answered before the receiver runs: the sender waits for this with a timeout, and
            // opening files could outlast it. OK thus means received, not opened.
            socket->write("OK\n");
            socket->flush();
            socket->disconnectFromServer();
            if (kind == "OPEN" || kind == "SHOW")
                if (m_receiver)
                    m_receiver(kind == "OPEN" ? files : QStringList());
        });
    }
}

#include "moc_MVInstanceChannel.cpp"
