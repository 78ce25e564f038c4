#pragma once
// The OCR task protocol between the program and its OCR server: fixed-size,
// packed, little-endian messages, each sent with one write, over a Unix
// stream socket in the user's private runtime folder.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <sys/types.h>

enum MVIPCCode : int32_t {
    MVIPC_STATUS_OCR_SERVER_READY = 2,
    MVIPC_CMD_OCR_ADD = 3,
    MVIPC_CMD_OCR_CANCEL = 4,
    MVPIC_CMD_OCR_CLEAR = 5,
    MVIPC_CMD_OCR_EXIT = 6,
    MVIPC_REPLY_OCR_TASK_UPDATED = 7,
};

enum MVOCRTaskStatus : int32_t {
    MVOCRTaskStatusWaiting = 0,
    MVOCRTaskStatusRunning = 1,
    MVOCRTaskStatusSuccess = 2,
    MVOCRTaskStatusFailed = 3,
    MVOCRTaskStatusCanceled = 4,
};

constexpr int MVOCRMaxLanguages = 25;
constexpr size_t MVOCRPathField = 1024;
constexpr size_t MVOCRPasswordField = 40;

#pragma pack(push, 1)
struct MVIPCMsg_OCRTaskRequest_t {
    int64_t serialNumber;
    int64_t pathLength;
    int32_t languages[MVOCRMaxLanguages];
    char path[MVOCRPathField];
    char password[MVOCRPasswordField];
    char reserved[4];
};
struct MVIPCMsg_OCRTaskReply_t {
    int64_t serialNumber;
    int32_t status;
    int64_t hint;
};
#pragma pack(pop)
static_assert(sizeof(MVIPCMsg_OCRTaskRequest_t) == 1184);
static_assert(sizeof(MVIPCMsg_OCRTaskReply_t) == 20);

namespace MVOCRMessages {

// The total length of a message of that code; 0 for no known code.
size_t messageLength(int32_t code);

QByteArray ready(int32_t pid);
QByteArray add(const MVIPCMsg_OCRTaskRequest_t &request);
QByteArray cancel(int64_t serialNumber);
QByteArray clear();
QByteArray exitServer();
QByteArray reply(const MVIPCMsg_OCRTaskReply_t &reply);

// Fills a request (every other byte zero); false when the path's UTF-8 form
// does not fit (1024 bytes or more) or the password is over 39 bytes.
bool fillRequest(MVIPCMsg_OCRTaskRequest_t *request, int64_t serialNumber, const QString &path,
                 const QString &password, const QList<int> &languages);
// Whether a task can go to the server at all (path and password fit).
bool fitsRequest(const QString &path, const QString &password);

// A request as the server reads it; `error` says why it is refused.
struct DecodedRequest {
    int64_t serialNumber = 0;
    QString path;
    QString password;
    QList<int> languages;
    QString error;
};
DecodedRequest decodeRequest(const char *message);

int32_t readReadyPid(const char *message);
MVIPCMsg_OCRTaskReply_t readReply(const char *message);
int64_t readCancelSerial(const char *message);

// Where a program of that process id listens for its OCR server.
QString socketPathForPid(pid_t pid);

// The result name in `folder` for a source file and a success hint.
QString resultPath(const QString &folder, const QString &sourcePath, int64_t hint);

// Opens (0600, appending, synchronous) one of the OCR logs in the program's
// data folder, emptied when over 2 MiB; -1 when it cannot be opened.
int openLog(const char *fileName);
QString logPath(const char *fileName);

// Healthy: the process is there and runs, sleeps or waits on the disk.
bool processIsHealthy(pid_t pid);

// Takes whole messages from a byte stream. Codes not in `handled` drop the
// whole buffer; the callback gets the code, the message and how much was
// dropped (0 for a message).
class StreamReader {
public:
    using Handler = std::function<void(int32_t code, const char *message, size_t dropped)>;
    StreamReader(std::initializer_list<int32_t> handled, Handler handler);
    void append(const char *data, size_t length);
    size_t buffered() const { return m_buffer.size(); }

private:
    std::vector<int32_t> m_handled;
    Handler m_handler;
    std::vector<char> m_buffer;
};

} // namespace MVOCRMessages
