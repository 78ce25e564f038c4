/*
 * Builds, cuts apart and reads the messages exchanged with the OCR server, and supplies the socket
 * name, result name, logs and process check that go with them. A message is a 4-byte code followed
 * by its body, and messageLength is the one table of sizes that the builders and StreamReader rely
 * on. Builders start from a zeroed array of that size and copy the body in at offset 4.
 * StreamReader passes complete messages to its handler, which can then use the matching read
 * function.
 */
#include "MVOCRMessages.h"

#include "Shell/Launch/MVInstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MVOCRMessages {

namespace {

constexpr off_t maximumLog = 2097152;

// Both ends are the same build on the same machine, and it is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// Copies bytes instead of casting the pointer, since an int64_t at offset 4 is not aligned. There
// is no bounds check: the value must fit inside the array.
template <typename T>
void put(QByteArray &bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
T get(const char *message, size_t offset)
{
    T value;
    std::memcpy(&value, message + offset, sizeof(T));
    return value;
}

QByteArray message(int32_t code)
{
    QByteArray bytes(qsizetype(messageLength(code)), '\0');
    put(bytes, 0, code);
    return bytes;
}

} // namespace

// The 4 bytes of the code count too: an add is 4 + 1184 = 1188 bytes, a reply 4 + 20 = 24. A new
// message needs its case here before a builder or StreamReader can handle it.
size_t messageLength(int32_t code)
{
    switch (code) {
    case MVIPC_STATUS_OCR_SERVER_READY:
        return 8;
    case MVIPC_CMD_OCR_ADD:
        return 4 + sizeof(MVIPCMsg_OCRTaskRequest_t);
    case MVIPC_CMD_OCR_CANCEL:
        return 12;
    case MVPIC_CMD_OCR_CLEAR:
    case MVIPC_CMD_OCR_EXIT:
        return 4;
    case MVIPC_REPLY_OCR_TASK_UPDATED:
        return 4 + sizeof(MVIPCMsg_OCRTaskReply_t);
    default:
        return 0;
    }
}

QByteArray ready(int32_t pid)
{
    QByteArray bytes = message(MVIPC_STATUS_OCR_SERVER_READY);
    put(bytes, 4, pid);
    return bytes;
}

QByteArray add(const MVIPCMsg_OCRTaskRequest_t &request)
{
    QByteArray bytes = message(MVIPC_CMD_OCR_ADD);
    std::memcpy(bytes.data() + 4, &request, sizeof(request));
    return bytes;
}

QByteArray cancel(int64_t serialNumber)
{
    QByteArray bytes = message(MVIPC_CMD_OCR_CANCEL);
    put(bytes, 4, serialNumber);
    return bytes;
}

QByteArray clear()
{
    return message(MVPIC_CMD_OCR_CLEAR);
}

QByteArray exitServer()
{
    return message(MVIPC_CMD_OCR_EXIT);
}

QByteArray reply(const MVIPCMsg_OCRTaskReply_t &reply)
{
    QByteArray bytes = message(MVIPC_REPLY_OCR_TASK_UPDATED);
    std::memcpy(bytes.data() + 4, &reply, sizeof(reply));
    return bytes;
}

// Sizes are those of the UTF-8 form, with room for the ending zero: 39 ASCII letters fit the
// password field, but 20 letters of two bytes each make 40 and do not.
bool fitsRequest(const QString &path, const QString &password)
{
    return size_t(path.toUtf8().size()) < MVOCRPathField && size_t(password.toUtf8().size()) < MVOCRPasswordField;
}

bool fillRequest(MVIPCMsg_OCRTaskRequest_t *request, int64_t serialNumber, const QString &path,
                 const QString &password, const QList<int> &languages)
{
    // Zeroing first terminates both strings and marks the end of a short language list.
    std::memset(request, 0, sizeof(*request));
    const QByteArray pathBytes = path.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    // A cut path names another file, and a cut password opens nothing.
    if (size_t(pathBytes.size()) >= MVOCRPathField || size_t(passwordBytes.size()) >= MVOCRPasswordField)
        return false;
    request->serialNumber = serialNumber;
    for (int i = 0; i < std::min<int>(int(languages.size()), MVOCRMaxLanguages); ++i)
        request->languages[i] = languages[i];
    std::memcpy(request->path, pathBytes.constData(), size_t(pathBytes.size()));
    request->pathLength = pathBytes.size();
    std::memcpy(request->password, passwordBytes.constData(), size_t(passwordBytes.size()));
    return true;
}

// Expects a whole add message. Serial number and languages are filled in before the first check,
// so a refused request can still be reported under its number.
DecodedRequest decodeRequest(const char *message)
{
    DecodedRequest decoded;
    MVIPCMsg_OCRTaskRequest_t request;
    std::memcpy(&request, message + 4, sizeof(request));
    decoded.serialNumber = request.serialNumber;
    for (int i = 0; i < MVOCRMaxLanguages && request.languages[i] > 0; ++i)
        decoded.languages.append(request.languages[i]);
    const size_t terminated = strnlen(request.path, MVOCRPathField);
    if (request.pathLength < 0 || request.pathLength > int64_t(MVOCRPathField - 1)) {
        decoded.error = QStringLiteral("path length %1 over 1023").arg(request.pathLength);
        return decoded;
    }
    if (terminated == MVOCRPathField) {
        decoded.error = QStringLiteral("path without terminator");
        return decoded;
    }
    // The shorter length wins: with a pathLength of 10 and a zero after 7 bytes, 7 bytes are
    // taken.
    const QByteArray bytes(request.path, qsizetype(std::min<size_t>(size_t(request.pathLength), terminated)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    decoded.path = utf8(bytes);
    // Bytes that are not valid UTF-8 do not refuse the request; the path is read again as Latin-1,
    // up to the terminator.
    if (utf8.hasError())
        decoded.path = QString::fromLatin1(request.path, qsizetype(terminated));
    if (!decoded.path.startsWith(QLatin1Char('/'))) {
        decoded.error = QStringLiteral("path not absolute");
        return decoded;
    }
    decoded.password = QString::fromUtf8(request.password, qsizetype(strnlen(request.password, MVOCRPasswordField)));
    return decoded;
}

int32_t readReadyPid(const char *message)
{
    return get<int32_t>(message, 4);
}

MVIPCMsg_OCRTaskReply_t readReply(const char *message)
{
    MVIPCMsg_OCRTaskReply_t reply;
    std::memcpy(&reply, message + 4, sizeof(reply));
    return reply;
}

int64_t readCancelSerial(const char *message)
{
    return get<int64_t>(message, 4);
}

QString socketPathForPid(pid_t pid)
{
    return QFileInfo(MVInstanceChannel::socketPath()).absolutePath() + QStringLiteral("/Quireworks-ocr-")
           + QString::number(pid) + QStringLiteral(".socket");
}

// For /in/a.b.pdf and folder /out, hint 0 gives /out/a.b_OCR.pdf and hint 3 gives
// /out/a.b_OCR_3.pdf. The strings go into a single arg call, so a %1 inside a file name is not
// replaced in turn.
QString resultPath(const QString &folder, const QString &sourcePath, int64_t hint)
{
    const QString name = QFileInfo(sourcePath).completeBaseName();
    if (hint < 1)
        return QStringLiteral("%1/%2_%3.%4").arg(folder, name, QStringLiteral("OCR"), QStringLiteral("pdf"));
    return QStringLiteral("%1/%2_%3_%4.%5")
        .arg(folder, name, QStringLiteral("OCR"), QString::number(hint), QStringLiteral("pdf"));
}

QString logPath(const char *fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
           + QString::fromLatin1(fileName);
}

// The caller owns the descriptor and closes it. The size is checked at opening, so a log held open
// can grow past the limit.
int openLog(const char *fileName)
{
    const QString path = logPath(fileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_SYNC | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > maximumLog && ::ftruncate(fd, 0) != 0) {
        // A log that cannot be emptied is still written to.
    }
    return fd;
}

bool processIsHealthy(pid_t pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold anything: the state follows the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    // In "42 (a) b) S 1" the last ')' is followed by a space and then the state, hence the offset
    // of 2.
    const char state = line.at(close + 2);
    return state == 'R' || state == 'S' || state == 'D';
}

// Handled codes must be known to messageLength: a length of 0 would keep append's loop at the same
// place for ever.
StreamReader::StreamReader(std::initializer_list<int32_t> handled, Handler handler)
    : m_handled(handled)
    , m_handler(std::move(handler))
{
    m_buffer.reserve(2 * messageLength(MVIPC_CMD_OCR_ADD));
}

// A read may end inside a message. With a 24-byte reply and 10 bytes of the next, the handler runs
// once and the 10 bytes wait for the next call. The handler gets a pointer into m_buffer, so it
// must not keep it or append to the same reader.
void StreamReader::append(const char *data, size_t length)
{
    m_buffer.insert(m_buffer.end(), data, data + length);
    size_t start = 0;
    while (m_buffer.size() - start >= 4) {
        int32_t code;
        std::memcpy(&code, m_buffer.data() + start, 4);
        // Without a known length the start of the next message cannot be found, so the rest of the
        // buffer goes.
        if (std::find(m_handled.begin(), m_handled.end(), code) == m_handled.end()) {
            const size_t dropped = m_buffer.size() - start;
            m_buffer.clear();
            m_handler(code, nullptr, dropped);
            return;
        }
        const size_t length = messageLength(code);
        if (m_buffer.size() - start < length)
            break;
        m_handler(code, m_buffer.data() + start, 0);
        start += length;
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(start));
}

} // namespace MVOCRMessages
