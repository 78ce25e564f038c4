#pragma once
// The operation log: records of what the user did, appended to Log.txt in
// the application's data folder.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>

class GXPDFHeapLog {
public:
    using Clock = std::function<QDateTime()>;

    // Opens the log in `folderPath` ("<folder>/Log/Log.txt"): a file whose
    // creation lies 1.5 days or more before `now` is started again. Without
    // a clock the system time is used.
    explicit GXPDFHeapLog(const QString &folderPath, Clock now = {});
    ~GXPDFHeapLog();
    GXPDFHeapLog(const GXPDFHeapLog &) = delete;
    GXPDFHeapLog &operator=(const GXPDFHeapLog &) = delete;

    // The shared log in the default folder, made on first use.
    static GXPDFHeapLog *pdfHeapLog();
    // The application data folder followed by "LogReport".
    static QString defaultFolderPath();

    static void log(long level, long module, const QString &msg, const QVariant &param);
    static void debug(long module, const QString &msg, const QVariant &param);
    static void info(long module, const QString &msg, const QVariant &param);
    static void warn(long module, const QString &msg, const QVariant &param);
    static void error(long module, const QString &msg, const QVariant &param);
    static void fatal(long module, const QString &msg, const QVariant &param);
    // The shared log's append().
    static void log(const QString &text);

    static QString levelValue(long level);
    static QString moduleValue(long module);
    // Elements of a list joined without separator; the text of anything
    // else; empty for no value.
    static QString paramDescrible(const QVariant &param);
    // One line (module, symbol, address) naming the fourth frame of the
    // stack, counting this function's own as the first.
    static QString backtraceValue();
    static QString processEscapeSequence(const QString &value);
    // The five key/value pairs followed by a NUL character.
    static QString recordText(long level, long module, const QString &msg, const QVariant &param,
                              const QString &backtrace);

    QString folderPath() const { return m_folder; }
    QString logFilePath() const;
    bool isOpen() const { return m_fd >= 0; }

    // Writes the text and a carriage return at the end of the file with a
    // single write; nothing when the log did not open.
    void append(const QString &text);
    void writeRecord(long level, long module, const QString &msg, const QVariant &param, const QString &backtrace);

private:
    bool CreateLog(const Clock &now);

    QString m_folder;
    int m_fd = -1;
    std::mutex m_mutex;
};
