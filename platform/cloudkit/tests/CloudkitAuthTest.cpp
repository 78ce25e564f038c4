// Sign-in by PKCE through the loopback redirect, the token file, unlink and
// the settings read from the product settings. The test plays the browser
// through the workspace's opener.

#include "CloudkitFixture.h"

#include "cloudkit/CKAuthHelper.h"

#include "defaults/UserDefaults.h"
#include "notifications/NotificationCenter.h"
#include "workspace/Workspace.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

using namespace cloudkit;
using namespace cktest;

namespace {

// Adds a second, signed-out session to the linked one the base fixture makes. The helper works on
// that session through a raw pointer, so TearDown drops the helper first.
class CloudkitSignInTest : public CloudkitTest {
protected:
    void SetUp() override
    {
        CloudkitTest::SetUp();
        s = settingsForFake();
        // A token file in its own subfolder keeps this session from reading the link the base
        // fixture stored in tokens.json one level up.
        signedOut = std::make_unique<CKSession>(s, dir.filePath(QStringLiteral("signin/tokens.json")));
        helper = std::make_unique<CKAuthHelper>(signedOut.get());
        // Records the address instead of starting a browser. Returning true tells the helper that
        // the page was opened, so it goes on to wait for the redirect.
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            opened << QUrl(target);
            return true;
        });
        cocoa::NotificationCenter::defaultCenter().addObserver(this, CKSession::AuthStateChangedNotification,
                                                               [this](const cocoa::Notification &) { ++notices; });
    }
    void TearDown() override
    {
        // The notification centre and the workspace are shared by the whole process and both hold
        // lambdas capturing this fixture, so they must let go of it before it is destroyed.
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
        cocoa::Workspace::sharedWorkspace().setOpener({});
        helper.reset();
        signedOut.reset();
        CloudkitTest::TearDown();
    }

    // A GET of the redirect address as the browser would; the status answered.
    int playBrowser(const QString &query)
    {
        // The result has three forms: the HTTP status when an answer came, 0 when the request
        // ended without one (a refused connection has no status attribute, and toInt gives 0), and
        // -1 when nothing finished within 5 seconds.
        QUrl url = s.redirect;
        url.setQuery(query);
        QNetworkReply *reply = browser.get(QNetworkRequest(url));
        const bool done = QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return done ? status : -1;
    }

    CKSettings s;
    std::unique_ptr<CKSession> signedOut;
    std::unique_ptr<CKAuthHelper> helper;
    QList<QUrl> opened;
    QNetworkAccessManager browser;
    // Counts the auth notices of every session in the test, since the observer doesn't look at the
    // sender.
    int notices = 0;
};

} // namespace

TEST_F(CloudkitSignInTest, PkceSignInRefusesAWrongStateAndStoresTokensPrivately)
{
    // The spy must exist before authenticate() so that no outcome can be missed.
    QSignalSpy finished(helper.get(), &CKAuthHelper::finished);
    ASSERT_TRUE(helper->authenticate()) << helper->problem().toStdString();
    ASSERT_EQ(opened.size(), 1);
    const QUrl authorize = opened[0];
    EXPECT_EQ(authorize.path(), QStringLiteral("/oauth2/authorize"));
    const QUrlQuery q(authorize);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("client_id")), QStringLiteral("testkey"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("token_access_type")), QStringLiteral("offline"));
    // The address travels percent-encoded inside the query, so it has to be fully decoded before
    // it can equal the redirect setting.
    EXPECT_EQ(QUrl(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)), s.redirect);
    const QString state = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    EXPECT_GE(state.size(), 16);
    // Given to the fake so that it can check the verifier sent later with the token request.
    fake.expectedChallenge = q.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
    // An S256 challenge is a 32-byte SHA-256 digest in unpadded base64url: 256 bits at 6 per
    // character need 43 characters.
    EXPECT_EQ(fake.expectedChallenge.size(), 43);

    // A forged answer: refused, nothing exchanged, still waiting.
    EXPECT_EQ(playBrowser(QStringLiteral("code=%1&state=forged").arg(fake.issuedCode)), 400);
    // A missing state is refused just like a wrong one, even though the code itself is the right
    // one.
    EXPECT_EQ(playBrowser(QStringLiteral("code=%1").arg(fake.issuedCode)), 400);
    // Leaves time for a wrongly started exchange to reach the fake; without the pause the next
    // check could pass too early.
    QTest::qWait(50);
    EXPECT_FALSE(fake.seenPaths().contains("/oauth2/token"));
    EXPECT_EQ(helper->state(), CKAuthHelper::State::Waiting);
    EXPECT_FALSE(signedOut->isLinked());

    QUrlQuery answer;
    answer.addQueryItem(QStringLiteral("code"), fake.issuedCode);
    answer.addQueryItem(QStringLiteral("state"), state);
    EXPECT_EQ(playBrowser(answer.toString(QUrl::FullyEncoded)), 200);
    // The browser's 200 doesn't prove that the token exchange has ended, so the outcome is awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.size() == 1; }, 5000));
    EXPECT_EQ(finished[0][0].value<CKAuthHelper::Outcome>(), CKAuthHelper::Outcome::Linked);
    EXPECT_TRUE(signedOut->isLinked());
    EXPECT_GE(notices, 1);

    // The exchange carried the verifier (the fake checked it against the
    // challenge) and no secret.
    const auto token = std::find_if(fake.seen.begin(), fake.seen.end(),
                                    [](const FakeCloudService::Seen &r) { return r.path == "/oauth2/token"; });
    ASSERT_NE(token, fake.seen.end());
    // The body is form-encoded, which has the same shape as a URL query and can be parsed as one.
    const QUrlQuery form{QString::fromLatin1(token->body)};
    EXPECT_TRUE(form.hasQueryItem(QStringLiteral("code_verifier")));
    EXPECT_FALSE(form.hasQueryItem(QStringLiteral("client_secret")));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));

    // The token file is the owner's alone, and the only place of the tokens.
    const QFileInfo info(signedOut->tokenFilePath());
    ASSERT_TRUE(info.exists());
    // Masks out read and write for the owner and for the current user, which Qt reports as
    // separate flags. Whatever is left, such as ReadGroup or an execute bit, fails the test.
    EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    // Walks the whole temporary folder, so the base fixture's own tokens.json is checked too, and
    // a copy of a token under another name would be found.
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const bool holds = bytes.contains(fake.accessToken.toUtf8()) || bytes.contains(fake.refreshToken.toUtf8());
        if (QFileInfo(path).fileName() == QLatin1String("tokens.json")) {
            EXPECT_TRUE(holds) << path.toStdString();
        } else {
            EXPECT_FALSE(holds) << path.toStdString();
        }
    }
    // The state and the one-time code must stay out of the log as well as the tokens.
    for (const QString &secret : {fake.accessToken, fake.refreshToken, state, fake.issuedCode}) {
        EXPECT_FALSE(log->text().contains(secret)) << secret.toStdString();
    }

    // A session made later reads the link from the file; unlink revokes and removes it.
    CKSession again(s, signedOut->tokenFilePath());
    EXPECT_TRUE(again.isLinked());
    again.unlinkAll();
    // The link is gone as soon as unlinkAll() returns, while the revoke request may still be on
    // its way; hence the wait below.
    EXPECT_FALSE(again.isLinked());
    EXPECT_FALSE(QFile::exists(signedOut->tokenFilePath()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.revokeCount == 1; }, 5000));
    const auto revoke = std::find_if(fake.seen.begin(), fake.seen.end(), [](const FakeCloudService::Seen &r) {
        return r.path == "/2/auth/token/revoke";
    });
    ASSERT_NE(revoke, fake.seen.end());
    // The request must still carry the token that the session has already forgotten locally.
    EXPECT_EQ(revoke->headers.value("authorization"), "Bearer " + fake.accessToken.toUtf8());
}

TEST_F(CloudkitSignInTest, SignInGivesUpAndSaysWhenItCannotListen)
{
    CKSettings quick = s;
    quick.signInTimeoutMs = 200;
    CKSession session2(quick, dir.filePath(QStringLiteral("quick/tokens.json")));
    CKAuthHelper quickHelper(&session2);
    QSignalSpy finished(&quickHelper, &CKAuthHelper::finished);
    ASSERT_TRUE(quickHelper.authenticate());
    // The 5 second limit only guards against a hang; the outcome is due after about 200 ms.
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished.size() == 1; }, 5000));
    EXPECT_EQ(finished[0][0].value<CKAuthHelper::Outcome>(), CKAuthHelper::Outcome::TimedOut);
    // Giving up posts the notice too, though the session was unlinked before and after.
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(session2.isLinked());
    // The copied settings share the fixture's redirect address, so 0 here means that the port no
    // longer accepts connections.
    EXPECT_EQ(playBrowser(QStringLiteral("code=x&state=y")), 0); // the listener is gone

    // The redirect port taken by another program.
    QTcpServer squatter;
    // This works only because the timed-out helper has released the port. The server stays in
    // scope and holds it until the test ends.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(s.redirect.port())));
    EXPECT_FALSE(helper->authenticate());
    EXPECT_TRUE(helper->problem().contains(QStringLiteral("listen")));
    // The quick helper has already opened one address; a second would mean that the failed start
    // still went to the browser.
    EXPECT_TRUE(opened.isEmpty() || opened.size() == 1);

    // Unsafe settings never start.
    CKSettings plain = s;
    plain.authorizeBase = QUrl(QStringLiteral("http://login.example.com"));
    CKSession session3(plain, dir.filePath(QStringLiteral("plain/tokens.json")));
    CKAuthHelper plainHelper(&session3);
    const qsizetype before = opened.size();
    EXPECT_FALSE(plainHelper.authenticate());
    // The port is still taken here, so a problem naming the authorize address shows that the
    // settings are judged before listening is tried.
    EXPECT_TRUE(plainHelper.problem().contains(CKSettings::AuthorizeURLKey));
    EXPECT_EQ(opened.size(), before);
}

TEST(CloudkitSettings, ReadFromTheProductSettings)
{
    // These defaults are shared by the process, so the keys are removed right after the read and
    // before the checks.
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QStringList keys{CKSettings::AppKeyKey, CKSettings::ApiURLKey, CKSettings::RedirectURLKey};
    defaults.setObjectForKey(QStringLiteral(" abc123 "), CKSettings::AppKeyKey);
    defaults.setObjectForKey(QStringLiteral("https://api.example.net"), CKSettings::ApiURLKey);
    defaults.setObjectForKey(QStringLiteral("http://127.0.0.1:53682/auth"), CKSettings::RedirectURLKey);
    const CKSettings s = CKSettings::fromProductSettings();
    for (const QString &k : keys)
        defaults.removeObjectForKey(k);
    // The blanks around the stored key are trimmed.
    EXPECT_EQ(s.appKey, QStringLiteral("abc123"));
    EXPECT_EQ(s.apiBase, QUrl(QStringLiteral("https://api.example.net")));
    EXPECT_EQ(s.tokenURL(), QUrl(QStringLiteral("https://api.example.net/oauth2/token")));
    EXPECT_TRUE(s.redirectProblem().isEmpty());
    // Nothing is shipped: the content address is unset.
    EXPECT_TRUE(s.contentBase.isEmpty());
    // A good redirect isn't enough: the settings as a whole stay unusable while an address is
    // missing.
    EXPECT_FALSE(s.problem().isEmpty());
}
