// The client against the fake service: listing through /continue, uploads
// single and in sessions, downloads, cancels and the service's refusals.

#include "CloudkitFixture.h"

#include "cloudkit/CKContentHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace cloudkit;
using namespace cktest;

namespace {

// Equal neighbours are allowed, and an empty list passes too, so a caller that needs progress must
// check for that itself.
bool nonDecreasing(const QList<double> &values)
{
    return std::is_sorted(values.begin(), values.end());
}

// Repeatable bytes for comparing transfers. The i / 251 term breaks the 256-byte period that i *
// 131 alone would have: byte 0 is 0, but byte 256 is 1. Without it, chunks of 256 bytes would all
// be alike and a swapped or repeated chunk would go unnoticed.
QByteArray pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 251) & 0xff);
    return b;
}

} // namespace

TEST(CloudkitSettings, AddressesMustBeHttpsExceptLoopback)
{
    const struct {
        const char *url;
        bool ok;
    } cases[] = {
        {"https://api.example.com", true},   {"http://api.example.com", false}, {"http://127.0.0.1:8080", true},
        {"http://localhost:9", true},        {"http://[::1]:9", true},          {"ftp://127.0.0.1", false},
        {"https://user:pw@api.example.com", false}, {"", false},                {"http://10.0.0.1", false},
    };
    for (const auto &c : cases) {
        // Names the address in a failure message, since all cases share one expectation.
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CKSettings::isAcceptableAddress(QUrl(QString::fromLatin1(c.url))), c.ok);
    }

    // Starts from complete settings and then spoils one value at a time, so that each problem text
    // can be tied to the key it should name.
    CKSettings s;
    s.appKey = QStringLiteral("k");
    s.apiBase = s.contentBase = s.authorizeBase = s.websiteBase = QUrl(QStringLiteral("https://x.example"));
    s.redirect = QUrl(QStringLiteral("http://127.0.0.1:53682/auth"));
    EXPECT_TRUE(s.problem().isEmpty()) << s.problem().toStdString();
    s.contentBase = QUrl(QStringLiteral("http://x.example"));
    EXPECT_TRUE(s.problem().contains(CKSettings::ContentURLKey));
    // Restored so that the redirect is the only value at fault in the next step.
    s.contentBase = QUrl(QStringLiteral("https://x.example"));
    // An https address that would do for a service isn't accepted here; the redirect has to lead
    // back to this machine.
    s.redirect = QUrl(QStringLiteral("https://x.example/auth"));
    EXPECT_TRUE(s.problem().contains(CKSettings::RedirectURLKey));
    s.redirect = QUrl(QStringLiteral("http://127.0.0.1/auth")); // no fixed port
    EXPECT_FALSE(s.problem().isEmpty());
    s.appKey.clear();
    // The redirect is still without a port at this point, and the missing app key must be named
    // all the same.
    EXPECT_TRUE(s.problem().contains(CKSettings::AppKeyKey));
    // The base keeps its own path and exactly one slash joins the parts. Resolving the second path
    // as a URL reference would have dropped /base.
    EXPECT_EQ(CKSettings::join(QUrl(QStringLiteral("https://a.example/base/")), QStringLiteral("/2/files/upload")),
              QUrl(QStringLiteral("https://a.example/base/2/files/upload")));
}

TEST_F(CloudkitTest, ListingFollowsContinueUntilNoMore)
{
    fake.addFolder(QStringLiteral("/Reports"));
    for (int i = 1; i <= 4; ++i)
        fake.addFile(QStringLiteral("/file%1.pdf").arg(i), "x");
    fake.addFile(QStringLiteral("/Reports/Q1.pdf"), "q1");

    client->loadMetadata(QStringLiteral("/"));
    ASSERT_TRUE(waitIdle());
    // The pages are merged before the delegate is called, so it hears of one folder once.
    ASSERT_EQ(rec.listed.size(), 1);
    const CKMetadata root = rec.listed[0];
    EXPECT_EQ(root.path(), QStringLiteral("/"));
    // Four files and the Reports folder. Q1.pdf lies one level down and isn't counted, as the
    // listing doesn't descend.
    EXPECT_EQ(root.contents.size(), 5);
    EXPECT_EQ(fake.seenPaths().count("/2/files/list_folder"), 1);
    // The five entries came in three pages: one first request and two continuations.
    EXPECT_EQ(fake.seenPaths().count("/2/files/list_folder/continue"), 2);
    // The root is "" on the wire.
    EXPECT_EQ(QJsonDocument::fromJson(fake.seen[0].body).object().value(QStringLiteral("path")).toString(), QString());

    client->loadMetadata(QStringLiteral("/Reports"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.listed.size(), 2);
    // The lower-case path identifies the folder, whatever case the caller used.
    EXPECT_EQ(rec.listed[1].pathLower, QStringLiteral("/reports"));
    ASSERT_EQ(rec.listed[1].contents.size(), 1);
    EXPECT_EQ(rec.listed[1].contents[0].name, QStringLiteral("Q1.pdf"));
    EXPECT_FALSE(rec.listed[1].contents[0].isFolder);
    EXPECT_EQ(rec.listed[1].contents[0].size, 2);
    // The same folder, whatever the case of its path.
    CKMetadata other;
    other.pathLower = QStringLiteral("/reports");
    // The other record has nothing set but its lower-case path, so equality can't depend on the
    // name or the contents.
    EXPECT_TRUE(rec.listed[1] == other);

    // A file's path gives its own record.
    client->loadMetadata(QStringLiteral("/Reports/Q1.pdf"));
    ASSERT_TRUE(waitIdle());
    // Asking for a file is no error: it arrives through the same delegate call as a folder
    // listing.
    ASSERT_EQ(rec.listed.size(), 3);
    EXPECT_EQ(rec.listed[2].name, QStringLiteral("Q1.pdf"));
    EXPECT_TRUE(rec.errors.isEmpty());
}

TEST_F(CloudkitTest, CreatesFolderAndReportsConflict)
{
    client->createFolder(QStringLiteral("/New Folder"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.created.size(), 1);
    EXPECT_TRUE(rec.created[0].isFolder);
    EXPECT_EQ(rec.created[0].pathLower, QStringLiteral("/new folder"));
    // The fake keys its tree by lower-case path, which is why the next request collides.
    EXPECT_TRUE(fake.tree.value(QStringLiteral("/new folder")).folder);

    // Differs from the existing folder only in case and must count as the same name.
    client->createFolder(QStringLiteral("/new FOLDER"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].isNameConflict());
}

TEST_F(CloudkitTest, SmallUploadStreamsTheFileAndReturnsItsMetadata)
{
    const QByteArray bytes = pattern(70000);
    const QString local = writeLocal(QStringLiteral("local.pdf"), bytes);
    fake.addFolder(QStringLiteral("/Docs"));
    // The accented name tests the escaping in the argument header, and the trailing slash tests
    // how folder and name are joined.
    client->uploadFile(QStringLiteral("Résumé.pdf"), QStringLiteral("/Docs/"), local);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(rec.errors.isEmpty()) << rec.errors[0].description().toStdString();
    ASSERT_EQ(rec.uploaded.size(), 1);
    // One slash between folder and name, although the folder already ended in one.
    EXPECT_EQ(rec.uploadedDest[0], QStringLiteral("/Docs/Résumé.pdf"));
    EXPECT_EQ(fake.bytesOf(QStringLiteral("/Docs/Résumé.pdf")), bytes);
    EXPECT_EQ(rec.uploaded[0].size, bytes.size());
    EXPECT_EQ(rec.uploaded[0].contentHash, CKContentHash::ofFile(local));
    // Needed before the next two checks: an empty list would count as sorted, and last() needs an
    // element.
    ASSERT_FALSE(rec.uploadProgress.isEmpty());
    EXPECT_TRUE(nonDecreasing(rec.uploadProgress));
    EXPECT_DOUBLE_EQ(rec.uploadProgress.last(), 1.0);
    // The argument header is plain ASCII, the name escaped.
    const QByteArray arg = fake.seen.last().headers.value("dropbox-api-arg");
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // pass as below 0x80.
    EXPECT_TRUE(std::all_of(arg.begin(), arg.end(), [](char c) { return uchar(c) < 0x80; })) << arg.constData();
    EXPECT_TRUE(arg.contains("\\u00e9"));
    // At 70000 bytes the file stays under the single-upload limit of these settings, so one
    // request carries it all.
    EXPECT_EQ(fake.seenPaths(), QList<QByteArray>{"/2/files/upload"});
}

TEST_F(CloudkitTest, LargeUploadGoesThroughSessionsInChunks)
{
    CKSettings s = settingsForFake();
    // Lowered so that 1300 bytes already count as large. The settings must be in place before the
    // upload starts, because useSettings() replaces the client.
    s.singleUploadLimit = 1000;
    s.chunkSize = 256;
    useSettings(s);
    const QByteArray bytes = pattern(1300);
    const QString local = writeLocal(QStringLiteral("big.pdf"), bytes);

    client->uploadFile(QStringLiteral("big.pdf"), QStringLiteral("/"), local);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(rec.errors.isEmpty()) << rec.errors[0].description().toStdString();
    ASSERT_EQ(rec.uploaded.size(), 1);
    EXPECT_EQ(fake.bytesOf(QStringLiteral("/big.pdf")), bytes);
    // 1300 bytes in chunks of 256: start, four appends, and the last 20 bytes with finish.
    const QList<QByteArray> paths = fake.seenPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.first(), "/2/files/upload_session/start");
    EXPECT_EQ(paths.last(), "/2/files/upload_session/finish");
    EXPECT_EQ(paths.count("/2/files/upload_session/append_v2"), 4);
    // Holds for the finish request as well, which carries the rest of the file.
    for (const auto &seen : fake.seen)
        EXPECT_LE(seen.body.size(), 256);
    // Progress has to cover the whole file; counted per chunk, it would fall back at every new
    // request.
    EXPECT_TRUE(nonDecreasing(rec.uploadProgress));
    EXPECT_DOUBLE_EQ(rec.uploadProgress.last(), 1.0);
    EXPECT_EQ(rec.uploaded[0].contentHash, CKContentHash::ofBytes(bytes));
}

TEST_F(CloudkitTest, DownloadWritesTheFileOnlyWhenComplete)
{
    const QByteArray bytes = pattern(200000);
    fake.addFile(QStringLiteral("/Docs/Manual.pdf"), bytes);
    const QString target = dir.filePath(QStringLiteral("Manual.pdf"));

    // Requested in lower case, yet the metadata must come back with the name as stored,
    // Manual.pdf.
    client->loadFile(QStringLiteral("/docs/manual.pdf"), target);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(rec.errors.isEmpty()) << rec.errors[0].description().toStdString();
    ASSERT_EQ(rec.loadedLocal, QStringList{target});
    EXPECT_EQ(rec.loaded[0].name, QStringLiteral("Manual.pdf"));
    EXPECT_EQ(rec.loaded[0].size, bytes.size());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_TRUE(nonDecreasing(rec.loadProgress));
    EXPECT_DOUBLE_EQ(rec.loadProgress.last(), 1.0);
    const QByteArray arg = fake.seen.last().headers.value("dropbox-api-arg");
    EXPECT_EQ(QJsonDocument::fromJson(arg).object().value(QStringLiteral("path")).toString(),
              QStringLiteral("/docs/manual.pdf"));

    // Cut at half: a failure, and nothing left at the target.
    fake.cutDownloads = true;
    const QString cutTarget = dir.filePath(QStringLiteral("Cut.pdf"));
    client->loadFile(QStringLiteral("/Docs/Manual.pdf"), cutTarget);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].isNetwork()) << rec.errors[0].description().toStdString();
    // Still the one entry from the first download; the cut one must not be reported as loaded.
    EXPECT_EQ(rec.loadedLocal.size(), 1);
    EXPECT_FALSE(QFile::exists(cutTarget));
    // Also finds a partial file left beside the target under a longer name, as long as that name
    // contains Cut.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("Cut")), QStringList());
}

TEST_F(CloudkitTest, CancelledTransfersLeaveNothingAndCallNoDelegate)
{
    // Keeps both transfers unanswered so that they are certain to be under way when they are
    // cancelled.
    fake.holdTransfers = true;
    const QString local = writeLocal(QStringLiteral("local.pdf"), pattern(5000));
    client->uploadFile(QStringLiteral("held.pdf"), QStringLiteral("/Docs"), local);
    fake.addFile(QStringLiteral("/remote.pdf"), pattern(100000));
    const QString target = dir.filePath(QStringLiteral("remote.pdf"));
    client->loadFile(QStringLiteral("/remote.pdf"), target);
    // Both requests must have reached the fake; otherwise the test would only cancel work that was
    // never sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.seen.size() == 2; }, 5000));
    QTest::qWait(100);
    // Progress before the cancel is legitimate, but calls() counts it, so it's cleared to leave
    // only what comes afterwards.
    rec.loadProgress.clear();
    rec.uploadProgress.clear();

    client->cancelFileUpload(QStringLiteral("/docs/HELD.pdf")); // by destination, any case
    // The count drops inside the cancel call itself, with no turn of the event loop, and the
    // download is untouched.
    EXPECT_EQ(client->pendingCount(), 1);
    client->cancelFileLoad(QStringLiteral("/remote.pdf"));
    EXPECT_EQ(client->pendingCount(), 0);
    // Gives a late reply or progress signal the chance to show up before the silence is checked.
    QTest::qWait(300);
    EXPECT_EQ(rec.calls(), 0);
    EXPECT_FALSE(fake.has(QStringLiteral("/Docs/held.pdf")));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("remote")), QStringList());
}

TEST_F(CloudkitTest, RefusalsAreReportedWithStatusAndTag)
{
    const QString local = writeLocal(QStringLiteral("local.pdf"), "%PDF-1.4 small");
    fake.addFile(QStringLiteral("/taken.pdf"), "old");
    // Each case sets up the fake, makes one request and gives the expected status and tag. The
    // check is a CKError predicate that must hold, or nullptr where there is none to try.
    const struct {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> act;
        int status;
        const char *tag;
        bool (CKError::*check)() const;
    } cases[] = {
        {"missing folder", [] {}, [this] { client->loadMetadata(QStringLiteral("/nowhere")); }, 409,
         "path/not_found", nullptr},
        {"name conflict", [] {}, [&] { client->uploadFile(QStringLiteral("taken.pdf"), QStringLiteral("/"), local); },
         409, "path/conflict/file", &CKError::isNameConflict},
        {"store full", [this] { fake.insufficientSpace = true; },
         [&] { client->uploadFile(QStringLiteral("new.pdf"), QStringLiteral("/"), local); }, 409,
         "path/insufficient_space", &CKError::isInsufficientSpace},
        {"server error", [this] { fake.serverError = true; }, [this] { client->loadMetadata(QStringLiteral("/")); },
         500, "internal", nullptr},
        {"wrong token", [this] { fake.accessToken = QStringLiteral("another"); },
         [this] { client->loadMetadata(QStringLiteral("/")); }, 401, "invalid_access_token", &CKError::isSignedOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the delegate pointer held by the client stays valid.
        rec = RecordingDelegate();
        // Only these two flags are reset. The wrong-token case changes the fake's token for good,
        // so it has to stay last.
        fake.insufficientSpace = fake.serverError = false;
        c.arrange();
        c.act();
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(rec.errors.size(), 1);
        const CKError e = rec.errors[0];
        EXPECT_EQ(e.kind, CKError::Service);
        EXPECT_EQ(e.httpStatus, c.status);
        // Nested reasons are joined with slashes, as in path/conflict/file.
        EXPECT_EQ(e.tag, QString::fromLatin1(c.tag));
        if (c.check) {
            EXPECT_TRUE((e.*c.check)());
        }
        EXPECT_TRUE(e.description().contains(QString::number(c.status)));
        EXPECT_TRUE(rec.uploaded.isEmpty());
        // The log gathers over all cases, and each case has its own tag, so an earlier line can't
        // satisfy a later check.
        EXPECT_TRUE(log->text().contains(QString::fromLatin1(c.tag)));
    }
    // The refused upload must not have replaced the existing file.
    EXPECT_EQ(fake.bytesOf(QStringLiteral("/taken.pdf")), "old");
    EXPECT_FALSE(fake.has(QStringLiteral("/new.pdf")));
}

TEST_F(CloudkitTest, ExpiredTokenIsRefreshedOnceAndTheRequestRepeated)
{
    fake.addFile(QStringLiteral("/a.pdf"), "a");
    // Kept for comparison, because the refresh makes the fake issue another token.
    const QString first = fake.accessToken;
    fake.expireAccess = true;
    client->loadMetadata(QStringLiteral("/"));
    ASSERT_TRUE(waitIdle());
    // The caller sees a single listing and no trace of the refused first attempt.
    ASSERT_TRUE(rec.errors.isEmpty()) << rec.errors[0].description().toStdString();
    ASSERT_EQ(rec.listed.size(), 1);
    EXPECT_EQ(rec.listed[0].contents.size(), 1);
    EXPECT_EQ(fake.refreshCount, 1);
    EXPECT_NE(fake.accessToken, first);
    // The new token is kept in the token file.
    QFile f(session->tokenFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(fake.accessToken.toUtf8()));
    // Both the expired token and its replacement have to stay out of the log.
    for (const QString &secret : {first, fake.accessToken, fake.refreshToken}) {
        EXPECT_FALSE(log->text().contains(secret));
    }
}

TEST_F(CloudkitTest, RefusedRefreshUnlinksTheSession)
{
    fake.expireAccess = true;
    fake.refuseRefresh = true;
    int changes = 0;
    // Counts only changes to unlinked. The link made in SetUp came before this connection and
    // isn't seen.
    QObject::connect(session.get(), &CKSession::linkChanged, [&changes](bool linked) { changes += linked ? 0 : 1; });
    const QString local = writeLocal(QStringLiteral("local.pdf"), "x");
    client->uploadFile(QStringLiteral("x.pdf"), QStringLiteral("/"), local);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.errors.size(), 1);
    // The refused refresh decides the kind: the caller hears that the session is no longer linked,
    // not that a service request failed.
    EXPECT_EQ(rec.errors[0].kind, CKError::NotLinked);
    EXPECT_TRUE(rec.errors[0].isSignedOut());
    EXPECT_FALSE(session->isLinked());
    EXPECT_FALSE(QFile::exists(session->tokenFilePath()));
    EXPECT_EQ(changes, 1);
    // The fake counts refused refreshes too, so 1 means that the client didn't try again.
    EXPECT_EQ(fake.refreshCount, 1);
    EXPECT_FALSE(fake.has(QStringLiteral("/x.pdf")));

    // Unlinked, the client sends nothing.
    const qsizetype before = fake.seen.size();
    client->loadMetadata(QStringLiteral("/"));
    ASSERT_TRUE(waitIdle());
    // The error must come from the client's own check, without a request.
    EXPECT_EQ(fake.seen.size(), before);
    EXPECT_EQ(rec.errors.last().kind, CKError::NotLinked);
}

TEST_F(CloudkitTest, ContentHashFollowsTheBlockRule)
{
    // Two blocks and a bit: the hash of the blocks' hashes.
    const QByteArray bytes = pattern(2 * CKContentHash::BlockSize + 10);
    const QString local = writeLocal(QStringLiteral("h.bin"), bytes);
    // Computes the rule independently of CKContentHash. The blocks here are two full ones and one
    // of 10 bytes, as mid() stops at the end, so the outer hash runs over three 32-byte digests.
    QCryptographicHash overall(QCryptographicHash::Sha256);
    for (qsizetype at = 0; at < bytes.size(); at += CKContentHash::BlockSize)
        overall.addData(QCryptographicHash::hash(bytes.mid(at, CKContentHash::BlockSize), QCryptographicHash::Sha256));
    EXPECT_EQ(CKContentHash::ofFile(local), QString::fromLatin1(overall.result().toHex()));
    EXPECT_EQ(CKContentHash::ofBytes(bytes), CKContentHash::ofFile(local));
    // A file that can't be read gives an empty string, which differs from the hash of an empty
    // file.
    EXPECT_TRUE(CKContentHash::ofFile(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST_F(CloudkitTest, PlainAddressesGetNoRequestAndNoToken)
{
    CKSettings s = settingsForFake();
    s.apiBase = QUrl(QStringLiteral("http://api.example.invalid"));
    useSettings(s);
    client->loadMetadata(QStringLiteral("/"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(rec.errors.size(), 1);
    // The kind carries the proof: had the client tried the address, the name would have failed to
    // resolve and the error would be a network one.
    EXPECT_EQ(rec.errors[0].kind, CKError::Settings);
    EXPECT_TRUE(fake.seen.isEmpty());
}

TEST_F(CloudkitTest, StalledTransferTimesOutAsANetworkFailure)
{
    CKSettings s = settingsForFake();
    // With the fake holding its answer, only this 300 ms limit can end the upload, well within the
    // 5 seconds waited below.
    s.transferTimeoutMs = 300;
    useSettings(s);
    fake.holdTransfers = true;
    const QString local = writeLocal(QStringLiteral("local.pdf"), pattern(1000));
    client->uploadFile(QStringLiteral("stalled.pdf"), QStringLiteral("/"), local);
    ASSERT_TRUE(waitIdle(5000));
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].isNetwork()) << rec.errors[0].description().toStdString();
    EXPECT_TRUE(rec.uploaded.isEmpty());
}

TEST_F(CloudkitTest, WebsiteReachabilityTakesAnyAnswer)
{
    EXPECT_TRUE(session->canReachWebsite(3000));
    // The check asks for a real page of the site and returns its result directly, with no delegate
    // involved.
    EXPECT_EQ(fake.seen.last().path, "/contact");

    CKSettings s = settingsForFake();
    // Nothing listens there now.
    s.websiteBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeCloudService::freeLocalPort()));
    useSettings(s);
    EXPECT_FALSE(session->canReachWebsite(3000));
    s.websiteBase = QUrl(QStringLiteral("http://site.example.invalid"));
    useSettings(s);
    // A plain http address off this machine counts as unreachable.
    EXPECT_FALSE(session->canReachWebsite(3000));
}
