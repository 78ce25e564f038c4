/*
 * Gives tests a ready client whose every result can be inspected afterwards. CloudkitTest owns the
 * fake service, a temporary folder, a session linked with the fake's tokens and a client that
 * reports to the recording delegate. A test prepares the fake, calls the client, waits until it is
 * idle and then reads the recorded lists, the fake's requests and the log. Settings can be changed
 * only by building a new session and client, which useSettings() does while keeping the fake and
 * the records.
 */
#pragma once
// A session and a client against the fake service, a delegate that records
// every call, and the log lines captured while a test runs.

#include "testsupport/FakeCloudService.h"

#include "cloudkit/CKClient.h"
#include "cloudkit/CKSession.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace cktest {

using qwtest::FakeCloudService;

struct RecordingDelegate : cloudkit::CKClientDelegate {
    QList<cloudkit::CKMetadata> listed;
    // Shared by all four kinds of failure, in the order they arrive; the path given with a failure
    // isn't kept.
    QList<cloudkit::CKError> errors;
    QList<cloudkit::CKMetadata> created;
    QList<cloudkit::CKMetadata> uploaded;
    // Filled together with uploaded, so equal indexes belong to the same upload.
    QStringList uploadedDest;
    QList<double> uploadProgress;
    QStringList loadedLocal;
    QList<cloudkit::CKMetadata> loaded;
    QList<double> loadProgress;

    // Total of delegate calls, progress included; 0 means that the delegate was never called.
    int calls() const;

    void clientLoadedMetadata(cloudkit::CKClient *, const cloudkit::CKMetadata &m) override { listed << m; }
    void clientLoadMetadataFailed(cloudkit::CKClient *, const QString &, const cloudkit::CKError &e) override { errors << e; }
    void clientCreatedFolder(cloudkit::CKClient *, const cloudkit::CKMetadata &m) override { created << m; }
    void clientCreateFolderFailed(cloudkit::CKClient *, const QString &, const cloudkit::CKError &e) override { errors << e; }
    void clientUploadedFile(cloudkit::CKClient *, const QString &dest, const QString &, const cloudkit::CKMetadata &m) override
    {
        uploadedDest << dest;
        uploaded << m;
    }
    void clientUploadProgress(cloudkit::CKClient *, double p, const QString &, const QString &) override { uploadProgress << p; }
    void clientUploadFileFailed(cloudkit::CKClient *, const QString &, const QString &, const cloudkit::CKError &e) override { errors << e; }
    void clientLoadedFile(cloudkit::CKClient *, const QString &local, const cloudkit::CKMetadata &m) override
    {
        loadedLocal << local;
        loaded << m;
    }
    void clientLoadProgress(cloudkit::CKClient *, double p, const QString &) override { loadProgress << p; }
    void clientLoadFileFailed(cloudkit::CKClient *, const QString &, const QString &, const cloudkit::CKError &e) override { errors << e; }
};

// Everything logged between construction and destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QString text() const { return lines().join(QLatin1Char('\n')); }
    // Static because the lines are kept per process, not per object.
    static QStringList lines();
};

class CloudkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    cloudkit::CKSettings settingsForFake() const;
    // A new linked session and client over these settings.
    void useSettings(const cloudkit::CKSettings &settings);
    // Runs the event loop until the client has nothing pending.
    bool waitIdle(int ms = 10000);
    // Returns the full path inside the temporary folder, or an empty string if the file can't be
    // opened.
    QString writeLocal(const QString &name, const QByteArray &bytes);

    FakeCloudService fake;
    QTemporaryDir dir;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<cloudkit::CKSession> session;
    std::unique_ptr<cloudkit::CKClient> client;
    // Destroyed before the client member, which holds a pointer to it; TearDown has already reset
    // the client by then.
    RecordingDelegate rec;
};

} // namespace cktest
