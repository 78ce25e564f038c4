/*
 * Records what a crashing process was doing before the signal ends it. What the handler needs is
 * prepared while the program still runs normally: install fixes the report and log paths in static
 * buffers, and setFocusedDocumentPath keeps the current path ready in one of two more. The handler
 * then works without Qt objects, because allocating or locking in a crashed process could hang it.
 * Until install has run, the focused path is kept but goes unused.
 */
#include "MVCrashReporter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t pathCapacity = 4096;
char reportFile[pathCapacity];
char logFile[pathCapacity];
// Two buffers: the writer fills the one not in use, then flips the index, so
// the handler never reads a half-written path.
char focusedPaths[2][pathCapacity];
std::atomic<int> focusedIndex{0};
std::atomic<bool> installed{false};
// Lets one report through: a second fatal signal that arrives while the first is being reported
// skips to the default action.
std::atomic_flag handling = ATOMIC_FLAG_INIT;

void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// Builds the digits backwards from the end of the buffer, since printf is not async-signal-safe.
// For -12 it places '2', '1', then '-', and writes from there; the do loop makes 0 print as "0".
void writeNumber(int fd, long value)
{
    char digits[24];
    int at = int(sizeof(digits)) - 1;
    digits[at] = '\0';
    const bool negative = value < 0;
    // Subtracting from zero as unsigned also holds for the smallest long, whose plain negation
    // would overflow.
    unsigned long v = negative ? 0UL - (unsigned long)value : (unsigned long)value;
    do {
        digits[--at] = char('0' + v % 10);
        v /= 10;
    } while (v && at > 1);
    if (negative)
        digits[--at] = '-';
    writeText(fd, digits + at);
}

void copyFile(int fd, const char *path)
{
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        writeText(fd, "(no log)\n");
        return;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(in, buffer, sizeof(buffer))) > 0) {
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w <= 0)
                break;
            done += w;
        }
    }
    ::close(in);
}

// The signal raised at the end is blocked while its own handler runs, so it takes effect only when
// this function returns.
void onFatalSignal(int signal)
{
    if (!handling.test_and_set()) {
        const int fd = ::open(reportFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, "Quireworks crash report\nSignal: ");
            writeNumber(fd, signal);
            writeText(fd, "\nProcess: ");
            writeNumber(fd, long(::getpid()));
            writeText(fd, "\n\nBacktrace:\n");
            void *frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            writeText(fd, "\nFocused document: ");
            const char *focused = focusedPaths[focusedIndex.load()];
            writeText(fd, focused[0] ? focused : "(none)");
            writeText(fd, "\n\nOperation log:\n");
            copyFile(fd, logFile);
            ::close(fd);
        }
    }
    // The default action ends the process with the signal's own status.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool copyPath(char *target, const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    // The terminating zero needs a byte too: 4095 bytes fit, 4096 are refused rather than cut
    // short.
    if (size_t(bytes.size()) >= pathCapacity)
        return false;
    std::memcpy(target, bytes.constData(), size_t(bytes.size()) + 1);
    return true;
}

} // namespace

bool MVCrashReporter::install(const QString &reportFolder, const QString &logFilePath)
{
    if (!QDir().mkpath(reportFolder))
        return false;
    const QString report = QStringLiteral("%1/crash-%2.txt").arg(reportFolder).arg(::getpid());
    // Both paths are in place before the handler is, so a crash cannot find an empty name.
    if (!copyPath(reportFile, report) || !copyPath(logFile, logFilePath))
        return false;
    // Loads the unwinder now: the first backtrace() may allocate.
    void *warm[1];
    ::backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::sigaction(signal, &action, nullptr);
    installed = true;
    return true;
}

bool MVCrashReporter::isInstalled()
{
    return installed;
}

QString MVCrashReporter::reportPath()
{
    return QFile::decodeName(reportFile);
}

void MVCrashReporter::setFocusedDocumentPath(const QString &path)
{
    // The unused buffer still holds the path from two calls ago. When the new one is too long it
    // is emptied instead, and the report shows "(none)".
    const int next = 1 - focusedIndex.load();
    if (!copyPath(focusedPaths[next], path))
        focusedPaths[next][0] = '\0';
    focusedIndex = next;
}

QString MVCrashReporter::defaultReportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/CrashReports");
}
