#pragma once
// Unpacks a downloaded archive (zip, tar, tar.gz, tar.bz2) beside itself on
// a thread of its own, and tells its delegate on the main thread how many
// archive bytes it has read and how it ended. Content from the net is
// untrusted: absolute names, "..", links, devices and other special entries
// fail the whole archive, nothing that already exists is overwritten, and the
// unpacked size and entry count are bounded. Entries land in a private folder
// first and are moved beside the archive only when every one was accepted.

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class MVPipedUnarchiver;

class MVPipedUnarchiverDelegate {
public:
    virtual ~MVPipedUnarchiverDelegate() = default;
    // Archive bytes read since the previous message.
    virtual void unarchiverExtractedLength(MVPipedUnarchiver *unarchiver, quint64 length) = 0;
    virtual void unarchiverDidFinish(MVPipedUnarchiver *unarchiver) = 0;
    virtual void unarchiverDidFail(MVPipedUnarchiver *unarchiver) = 0;
};

class MVPipedUnarchiver : public QObject {
    Q_OBJECT
public:
    enum Kind { Zip, Tar, TarGzip, TarBzip2 };

    // An unarchiver for the archive chosen by its name's ending; null for
    // any other name.
    static std::unique_ptr<MVPipedUnarchiver> unarchiverForPath(const QString &path);
    // The name endings that mark an archive, in the order of the kinds.
    static QStringList archiveNameEndings();
    static bool isArchiveName(const QString &name);

    ~MVPipedUnarchiver() override;

    void setDelegate(MVPipedUnarchiverDelegate *delegate) { m_delegate = delegate; }
    MVPipedUnarchiverDelegate *delegate() const { return m_delegate; }
    QString path() const { return m_path; }
    Kind kind() const { return m_kind; }
    // Bounds on what the archive unpacks to.
    void setMaximumSize(quint64 bytes) { m_maxSize = bytes; }
    void setMaximumEntries(quint64 count) { m_maxEntries = count; }
    // The archive's SHA-256 in hex; when set, another digest fails it
    // before anything is unpacked.
    void setExpectedSHA256(const QString &hex) { m_sha256 = hex.trimmed().toLower(); }

    // Starts unpacking in the background; once only.
    void start();
    bool isRunning() const { return m_running.load(); }
    // Why it failed; empty while running or after success.
    QString errorString() const { return m_error; }
    // The top-level names it placed beside the archive.
    QStringList extractedNames() const { return m_extracted; }

private:
    MVPipedUnarchiver(const QString &path, Kind kind);
    void run();
    bool unpack(const QString &into, QString *error);
    void reportLength(quint64 length);
    void finished(bool ok, const QString &error, const QStringList &names);

    QString m_path;
    Kind m_kind;
    MVPipedUnarchiverDelegate *m_delegate = nullptr;
    quint64 m_maxSize = quint64(4) << 30;
    quint64 m_maxEntries = 10000;
    QString m_sha256;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopping{false};
    bool m_started = false;
    QString m_error;
    QStringList m_extracted;
};
