/*
 * Turns a signal, which can interrupt the program at any instruction, into an ordinary call from
 * the event loop. The handler has no object to work with, so the pipe's writing end and the
 * earlier signal actions are file-level state, held by the one object that installed them. The
 * constructor sets up pipe, notifier and handlers in that order, and the destructor undoes them in
 * reverse.
 */
#include "MVQuitSignals.h"

#include <QList>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, read by the handler; -1 while none is installed.
std::atomic<int> writeEnd{-1};
struct sigaction previous[std::size(kSignals)];

void onSignal(int number)
{
    // The write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const int fd = writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds a request to quit.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

QList<int> MVQuitSignals::signalNumbers() { return QList<int>(std::begin(kSignals), std::end(kSignals)); }

MVQuitSignals::MVQuitSignals(Receiver receiver, QObject *parent) : QObject(parent), m_receiver(std::move(receiver))
{
    if (writeEnd.load() >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("signals: no pipe (%s); SIGTERM ends the program without closing its documents", strerror(errno));
        return;
    }
    m_read = ends[0];
    writeEnd.store(ends[1]);
    m_notifier = std::make_unique<QSocketNotifier>(m_read, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
    m_installed = true;
}

MVQuitSignals::~MVQuitSignals()
{
    if (!m_installed)
        return;
    // The earlier actions return first, so no new signal reaches onSignal once the pipe is closed.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    m_notifier.reset();
    ::close(writeEnd.exchange(-1));
    ::close(m_read);
}

void MVQuitSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t n;
    int last = 0;
    // Empties the pipe: several signals waiting together lead to one receiver call, with the
    // latest number. The non-blocking read ends the loop once nothing is left.
    while ((n = ::read(m_read, bytes, sizeof bytes)) > 0)
        last = bytes[n - 1];
    if (last != 0 && m_receiver)
        m_receiver(last);
}
