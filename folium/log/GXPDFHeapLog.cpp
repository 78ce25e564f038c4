/*
 * Appends diagnostic records to one log file per folder. The level operations pass through the
 * static log, which takes the backtrace and hands everything to the shared instance; recordText
 * then formats the record and append writes it. The file is prepared and opened once, in the
 * constructor, and its descriptor is kept for the life of the object. A mutex keeps records from
 * different threads apart within an instance.
 */
#include "GXPDFHeapLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <dlfcn.h>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

// The clock can be passed in so that the file's age can be judged against a chosen time; an empty
// one means the current UTC time.
GXPDFHeapLog::GXPDFHeapLog(const QString &folderPath, Clock now)
    : m_folder(folderPath)
{
    CreateLog(now ? now : Clock([] { return QDateTime::currentDateTimeUtc(); }));
}

GXPDFHeapLog::~GXPDFHeapLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString GXPDFHeapLog::defaultFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/LogReport");
}

GXPDFHeapLog *GXPDFHeapLog::pdfHeapLog()
{
    // Never destroyed: records may come until the very end of the process.
    static GXPDFHeapLog *shared = new GXPDFHeapLog(defaultFolderPath());
    return shared;
}

QString GXPDFHeapLog::logFilePath() const
{
    return m_folder + QStringLiteral("/Log/Log.txt");
}

// Drops a log that is too old, makes sure that folder and file exist, and opens the file for
// appending. The order matters: the open call has no O_CREAT, so it fails unless the file was kept
// or has just been made.
bool GXPDFHeapLog::CreateLog(const Clock &now)
{
    const QString file = logFilePath();
    QFileInfo info(file);
    if (info.exists()) {
        // Age in whole days, halves rounded up: from 36 hours on it is 2.
        QDateTime created = info.birthTime();
        if (!created.isValid())
            created = info.lastModified(); // file systems without a creation time
        const double days = double(created.secsTo(now())) / 86400.0;
        if (std::round(days) >= 2)
            QFile::remove(file);
    }
    // Must come before the file is created, as QSaveFile does not create folders.
    QDir().mkpath(m_folder + QStringLiteral("/Log"));
    qInfo().noquote() << m_folder;
    if (!QFileInfo::exists(file)) {
        QSaveFile empty(file);
        if (empty.open(QIODevice::WriteOnly))
            empty.commit();
    }
    // O_APPEND puts each write at the current end of the file; O_CLOEXEC keeps the descriptor out
    // of programs the process starts.
    m_fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_fd < 0) {
        qInfo().noquote() << "CreateheapLog invoke failed.";
        return false;
    }
    return true;
}

// Ends each text with a carriage return. Without an open file the text is dropped silently, so
// logging never fails its caller.
void GXPDFHeapLog::append(const QString &text)
{
    if (m_fd < 0)
        return;
    const QByteArray bytes = (text + QLatin1Char('\r')).toUtf8();
    // Held over the whole loop, because a text may need several writes and another thread's text
    // must not land between them.
    std::lock_guard lock(m_mutex);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is repeated from the same place; any other failure gives up the
        // rest of this text.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// Writes the text as it stands, without the keys, escaping and closing zero of a record.
void GXPDFHeapLog::log(const QString &text)
{
    pdfHeapLog()->append(text);
}

void GXPDFHeapLog::writeRecord(long level, long module, const QString &msg, const QVariant &param,
                               const QString &backtrace)
{
    append(recordText(level, module, msg, param, backtrace));
}

// Level 0 and every unlisted number count as DEBUG.
QString GXPDFHeapLog::levelValue(long level)
{
    switch (level) {
    case 1: return QStringLiteral("INFO");
    case 2: return QStringLiteral("WARN");
    case 3: return QStringLiteral("ERROR");
    case 4: return QStringLiteral("FATAL");
    default: return QStringLiteral("DEBUG");
    }
}

// Number 15 has no case of its own and falls to OthersModule, like any number outside the list.
QString GXPDFHeapLog::moduleValue(long module)
{
    switch (module) {
    case 0: return QStringLiteral("DocumentModule");
    case 1: return QStringLiteral("PageModule");
    case 2: return QStringLiteral("ConverterModule");
    case 3: return QStringLiteral("OCRModule");
    case 4: return QStringLiteral("ContentModule");
    case 5: return QStringLiteral("AnnotModule");
    case 6: return QStringLiteral("FieldModule");
    case 7: return QStringLiteral("WatermarkModule");
    case 8: return QStringLiteral("BatesModule");
    case 9: return QStringLiteral("HeaderFooterModule");
    case 10: return QStringLiteral("BackgroundModule");
    case 11: return QStringLiteral("ProtectionModule");
    case 12: return QStringLiteral("PrintModule");
    case 13: return QStringLiteral("DropBoxModule");
    case 14: return QStringLiteral("UpdateModule");
    case 16: return QStringLiteral("BookmarkModule");
    case 17: return QStringLiteral("SearchModule");
    default: return QStringLiteral("OthersModule");
    }
}

namespace {
// Values that Qt cannot turn into a string are written in their QDebug form; invalid and null ones
// give an empty text.
QString describe(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}
} // namespace

// List elements are joined without a separator, so a list of 1 and "a" gives "1a".
QString GXPDFHeapLog::paramDescrible(const QVariant &param)
{
    if (!param.isValid())
        return QString();
    const int type = param.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        QString joined;
        for (const QVariant &element : param.toList())
            joined += describe(element);
        return joined;
    }
    return describe(param);
}

// Describes a single frame, the one three above this function: log, the level operation, then its
// caller. It must not be inlined, or the count would be off.
__attribute__((noinline)) QString GXPDFHeapLog::backtraceValue()
{
    void *frames[32];
    const int count = ::backtrace(frames, 32);
    if (count <= 0)
        return QString();
    // Naming a frame (dladdr, backtrace_symbols) costs far more than the rest
    // of a record, and a frame's address always names the same place: both
    // are looked up once per address.
    static std::mutex lock;
    // Shared by all threads, and so read and changed only under the lock above.
    static QHash<quintptr, QString> names;
    static int own = -1;
    std::lock_guard guard(lock);
    // Done once per process. If no symbol name matches, own stays 0 and frame 0 is taken as this
    // function.
    if (own < 0) {
        // Count from this function's own frame: instrumented builds put an
        // interceptor's frame in front of it.
        own = 0;
        for (int i = 0; i < count && i < 4; ++i) {
            Dl_info info;
            if (::dladdr(frames[i], &info) && info.dli_sname
                && std::strstr(info.dli_sname, "GXPDFHeapLog14backtraceValue")) {
                own = i;
                break;
            }
        }
    }
    // Limited to the last captured frame for short stacks: with own 0 and 3 frames, 2 is used in
    // place of 3.
    const int wanted = std::min(own + 3, count - 1);
    const quintptr at = reinterpret_cast<quintptr>(frames[wanted]);
    if (const auto found = names.constFind(at); found != names.constEnd())
        return found.value();
    char **symbols = ::backtrace_symbols(frames + wanted, 1);
    if (!symbols)
        return QString();
    // Copied before the free, which releases the array and its strings together, as they are one
    // block.
    const QString line = QString::fromLocal8Bit(symbols[0]);
    ::free(symbols);
    // Bounds the memory: at 4096 names the cache is emptied and fills again as needed.
    if (names.size() >= 4096)
        names.clear();
    names.insert(at, line);
    return line;
}

// Works character by character in one pass, so the ampersands it writes are not escaped again:
// "a<b" becomes "a&lt;b".
QString GXPDFHeapLog::processEscapeSequence(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

// Writes five key and string pairs in a fixed order. Only the values are escaped, since the keys
// are plain literals.
QString GXPDFHeapLog::recordText(long level, long module, const QString &msg, const QVariant &param,
                                 const QString &backtrace)
{
    const std::pair<const char *, QString> pairs[] = {
        {"LEVEL", levelValue(level)},
        {"MODULE", moduleValue(module)},
        {"MSG", msg},
        {"PARAM", paramDescrible(param)},
        {"BACKTRACE", backtrace},
    };
    QString record;
    for (const auto &[key, value] : pairs) {
        record += QStringLiteral("<key>") + QLatin1String(key) + QStringLiteral("</key><string>")
            + processEscapeSequence(value) + QStringLiteral("</string>");
    }
    // The zero closes the record; append adds its carriage return after it, so on disk a record
    // ends in the bytes 00 and 0D.
    record += QChar(0);
    return record;
}

// Each level operation calls backtraceValue() two frames above it, so that
// the fourth frame is the code that asked for the record.
__attribute__((noinline)) void GXPDFHeapLog::log(long level, long module, const QString &msg, const QVariant &param)
{
    // Taken here and passed on as text, because a call from deeper down would shift the frame
    // count.
    const QString backtrace = backtraceValue();
    pdfHeapLog()->writeRecord(level, module, msg, param, backtrace);
}

// Has to stay a real frame between the caller and log, as do the four operations below;
// backtraceValue counts it.
__attribute__((noinline)) void GXPDFHeapLog::debug(long module, const QString &msg, const QVariant &param)
{
    log(0, module, msg, param);
}

__attribute__((noinline)) void GXPDFHeapLog::info(long module, const QString &msg, const QVariant &param)
{
    log(1, module, msg, param);
}

__attribute__((noinline)) void GXPDFHeapLog::warn(long module, const QString &msg, const QVariant &param)
{
    log(2, module, msg, param);
}

__attribute__((noinline)) void GXPDFHeapLog::error(long module, const QString &msg, const QVariant &param)
{
    log(3, module, msg, param);
}

__attribute__((noinline)) void GXPDFHeapLog::fatal(long module, const QString &msg, const QVariant &param)
{
    log(4, module, msg, param);
}
