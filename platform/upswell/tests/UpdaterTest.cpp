/*
 * Drives a real MVUpdater against a loopback server and judges it from outside, by its windows,
 * the stored defaults, the posted notifications and the addresses handed to the opener. A test
 * sets a route and a feed address, run() carries one check through to checkFinished, and the test
 * then presses the window's buttons itself. Defaults and recorded notes build up over the runs of
 * one test, so the order of its checks matters. The last test takes the release notes view alone,
 * without the fixture.
 */
#include "upswell/MVUpdater.h"

#include "upswell/MVReleaseNotesView.h"
#include "upswell/MVUpswellNotifications.h"
#include "UpswellFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSslConfiguration>

using upswelltest::rss;
using upswelltest::waitFor;

namespace {

// Newer than the fixture's host, whose MVBundleVersion is 1.1.0. Reading the XML turns &amp; into
// &, which is why the notes are later expected as "Faster & smaller".
const QByteArray kNewer = rss("<item><title>1.2</title><description>Faster &amp; smaller</description>"
                              "<enclosure url=\"https://example.invalid/get-1.2.html\" version=\"1.2.0\"/></item>");

class UpdaterTest : public upswelltest::UpswellFixture {
protected:
    void SetUp() override
    {
        // Must come first: it creates m_host and moves the defaults to the temporary file before
        // an updater exists.
        UpswellFixture::SetUp();
        // With this prefix the date of the last check is kept under TestLastCheckTime.
        m_updater = std::make_unique<MVUpdater>(MVUpdater::AppcastFeed, QStringLiteral("Test"));
        m_updater->setHostBundle(m_host);
    }
    // Runs one check to its end.
    void run(bool requested)
    {
        bool finished = false;
        // Connected before the check starts, so that a check ending within the call itself is
        // noticed too.
        QObject::connect(m_updater.get(), &MVUpdater::checkFinished, m_updater.get(), [&] { finished = true; });
        requested ? m_updater->checkForUpdates(nullptr) : m_updater->checkForUpdatesInBackground();
        // ASSERT_TRUE needs a function returning void, so run() hands nothing back and tests look
        // at the windows and notes instead.
        ASSERT_TRUE(waitFor([&] { return finished; }));
        // The slot refers to the local variable finished. Left connected, it would be called by
        // the next check after that variable is gone.
        QObject::disconnect(m_updater.get(), &MVUpdater::checkFinished, m_updater.get(), nullptr);
    }
    // The window may be missing or merely closed, so both are asked.
    bool windowShown() const { return m_updater->updateWindow() && m_updater->updateWindow()->isVisible(); }
    QString alertText() const { return m_updater->alert() ? m_updater->alert()->text() : QString(); }

    // Belongs to the derived class, so it is destroyed before the fixture's server and bundle, but
    // only after TearDown has run.
    std::unique_ptr<MVUpdater> m_updater;
};

} // namespace

TEST_F(UpdaterTest, NewerItemIsOfferedAndDownloadOpensItsPage)
{
    m_server.setRoute("/feed.xml", 200, kNewer);
    m_updater->setFeedURL(QUrl(m_server.url(QStringLiteral("/feed.xml"))));
    EXPECT_FALSE(m_updater->lastUpdateCheckDate().has_value());
    run(false);
    ASSERT_TRUE(windowShown());
    EXPECT_TRUE(m_updater->lastUpdateCheckDate().has_value());
    MVUpdateWindow *w = m_updater->updateWindow();
    EXPECT_TRUE(w->versionLabel()->text().contains(QStringLiteral("1.2.0")));
    EXPECT_EQ(w->releaseNotesView()->toPlainText(), QStringLiteral("Faster & smaller"));
    // If no request arrived, value(0) gives a default one and the method check fails, with no read
    // past the end.
    const auto &request = m_server.requests().value(0);
    EXPECT_EQ(request.method, QByteArray("GET"));

    // click() runs the connected slots before it returns, so the results can be checked without
    // waiting.
    w->downloadButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.invalid/get-1.2.html")});
    // The opener reported success, so the user's choice is the only note.
    ASSERT_EQ(m_notes.size(), 1);
    EXPECT_EQ(m_notes[0].name, MVUpdateAlertChoiceNotification);
    EXPECT_EQ(m_notes[0].userInfo.value(QStringLiteral("choice")).toString(), QStringLiteral("download"));

    // An opener that cannot start reports the failed install.
    m_openerWorks = false;
    run(true);
    ASSERT_TRUE(windowShown());
    m_updater->updateWindow()->downloadButton()->click();
    // Looked up by name, because the list also holds the choice notes of both clicks.
    EXPECT_TRUE(noteNames().contains(MVInstallerFailedNotification));
}

TEST_F(UpdaterTest, SkipStoresTheVersionAndLaterStoresNothing)
{
    m_server.setRoute("/feed.xml", 200, kNewer);
    m_updater->setFeedURL(QUrl(m_server.url(QStringLiteral("/feed.xml"))));
    run(true);
    ASSERT_TRUE(windowShown());
    m_updater->updateWindow()->laterButton()->click();
    EXPECT_FALSE(defaults().hasStoredObjectForKey(QStringLiteral("MVSkippedVersion")));
    // Later leaves 1.2.0 on offer, so the window comes back and can now be answered with Skip.
    run(true);
    m_updater->updateWindow()->skipButton()->click();
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("MVSkippedVersion")), QStringLiteral("1.2.0"));
    EXPECT_TRUE(m_opened.isEmpty());
    // Without a delegate the skipped version is left out of background checks only.
    run(false);
    // The feed's only item is the skipped 1.2.0, so nothing is left to offer.
    EXPECT_FALSE(windowShown());
    run(true);
    EXPECT_TRUE(windowShown());
}

TEST_F(UpdaterTest, FailuresStoreNothingAndOnlyARequestedCheckSaysSo)
{
    // The last case sends a good feed with status 500: the status alone must refuse it.
    const struct {
        const char *name;
        int status;
        QByteArray body;
    } cases[] = {
        {"malformed", 200, "<rss version=\"2.0\"><channel><item>"},
        {"not found", 404, "missing"},
        {"server error", 500, kNewer},
    };
    m_updater->setFeedURL(QUrl(m_server.url(QStringLiteral("/feed.xml"))));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setRoute("/feed.xml", c.status, c.body);
        m_notes.clear();
        // The background check goes first, while no message window exists whose presence could be
        // mistaken for its own.
        run(false);
        EXPECT_EQ(m_updater->alert(), nullptr);
        run(true);
        EXPECT_TRUE(alertText().contains(QStringLiteral("error occurred"))) << alertText().toStdString();
        // Removes the message window, and the updater's QPointer becomes null with it. Otherwise
        // the next case's background check would find this one.
        delete m_updater->alert();
        // One note from each of the two checks: a background check is silent towards the user, but
        // still posts.
        EXPECT_EQ(noteNames(), QStringList(2, MVDownloadFailedNotification));
        EXPECT_FALSE(windowShown());
        EXPECT_FALSE(m_updater->lastUpdateCheckDate().has_value());
        // Neither a check date nor a skipped version may have been written.
        EXPECT_TRUE(defaults().dictionaryRepresentation().isEmpty());
    }
}

TEST_F(UpdaterTest, WithoutAnAddressNothingIsAsked)
{
    // Even without an address the check must emit checkFinished, or run() would time out.
    run(false);
    EXPECT_EQ(m_updater->alert(), nullptr);
    run(true);
    EXPECT_TRUE(alertText().contains(QStringLiteral("cannot be checked")));
    // Feeds are fetched over HTTP and HTTPS only, so a file address is turned down like an empty
    // one.
    m_updater->setFeedURL(QUrl(QStringLiteral("file:///etc/hostname")));
    run(true);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(m_updater->lastUpdateCheckDate().has_value());
}

TEST_F(UpdaterTest, UpToDateAndTheDelegatesChoice)
{
    // Delegate and comparator in one, steered by its fields between runs.
    struct Delegate : MVUpdaterDelegate, MVVersionComparison {
        std::shared_ptr<MVAppcastItem> bestValidUpdateInAppcastForUpdater(const MVAppcast &cast, MVUpdater *) override
        {
            // Past the end value() gives a null pointer, so a pick of 5 among two items means
            // none.
            return cast.items().value(pick);
        }
        bool updaterDidNotFindUpdate(MVUpdater *) override { return say; }
        MVVersionComparison *versionComparatorForUpdater(MVUpdater *) override { return this; }
        int compareVersionToVersion(const QString &a, const QString &b) override
        {
            compared << a + QLatin1Char('|') + b;
            return answer;
        }
        qsizetype pick = 1;
        bool say = true;
        // The updater passes the host version first, as "1.1.0|0.5" shows, so a negative answer
        // calls the host older and the item newer.
        int answer = -1;
        QStringList compared;
    } delegate;
    m_updater->setDelegate(&delegate);
    m_server.setRoute("/feed.xml", 200,
                      rss("<item><enclosure version=\"9.0\"/></item><item><enclosure version=\"0.5\"/></item>"));
    m_updater->setFeedURL(QUrl(m_server.url(QStringLiteral("/feed.xml"))));
    run(true);
    // The comparator decides: "0.5" counts as newer because it says so.
    EXPECT_EQ(delegate.compared, QStringList{QStringLiteral("1.1.0|0.5")});
    EXPECT_TRUE(windowShown());
    m_updater->updateWindow()->close();

    // Equal versions: the same item is no longer an update.
    delegate.answer = 0;
    run(true);
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(alertText().contains(QStringLiteral("newest version")));
    // Deleted so that the null check after the next run speaks of that run alone.
    delete m_updater->alert();
    delegate.say = false;
    delegate.pick = 5; // none
    run(true);
    EXPECT_EQ(m_updater->alert(), nullptr);
    EXPECT_TRUE(m_updater->lastUpdateCheckDate().has_value());
}

TEST_F(UpdaterTest, HttpsFeedDoesNotFollowARedirectToHttp)
{
    auto identity = qwtest::LoopbackHttpServer::makeSelfSignedIdentity(m_dir.path());
    if (!identity)
        GTEST_SKIP() << "openssl could not make a test certificate";
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    // Copied before the test certificate is added, so the last line can restore settings without
    // it.
    const QSslConfiguration saved = trusted;
    trusted.addCaCertificate(identity->certificate);
    QSslConfiguration::setDefaultConfiguration(trusted);

    qwtest::LoopbackHttpServer tls(identity->certificate, identity->key);
    m_server.setRoute("/feed.xml", 200, kNewer);
    tls.setRoute("/safe.xml", 200, kNewer);
    qwtest::LoopbackHttpServer::Response down;
    down.status = 302;
    down.headers.append(qMakePair(QByteArray("Location"), m_server.url(QStringLiteral("/feed.xml")).toUtf8()));
    tls.setRoute("/feed.xml", down);
    // Takes over status and Location header, then points Location at the TLS server itself. So
    // /moved.xml leads to https and /feed.xml to plain http.
    qwtest::LoopbackHttpServer::Response across = down;
    across.headers[0].second = tls.url(QStringLiteral("/safe.xml")).toUtf8();
    tls.setRoute("/moved.xml", across);

    // The permitted redirect comes first. It shows that the certificate is accepted and redirects
    // work, so the later failure is due to the change to http.
    m_updater->setFeedURL(QUrl(tls.url(QStringLiteral("/moved.xml"))));
    run(false);
    EXPECT_TRUE(windowShown()); // https to https is followed
    m_updater->updateWindow()->close();

    m_updater->setFeedURL(QUrl(tls.url(QStringLiteral("/feed.xml"))));
    run(false);
    EXPECT_FALSE(windowShown());
    // The plain server has a good feed ready. No request means the redirect was not followed at
    // all, rather than its answer thrown away.
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_TRUE(noteNames().contains(MVDownloadFailedNotification));
    QSslConfiguration::setDefaultConfiguration(saved);
}

TEST(ReleaseNotesView, LoadsNothingAndSendsLinksToTheBrowser)
{
    QStringList opened;
    // No fixture here, so the test sets the shared opener itself.
    cocoa::Workspace::sharedWorkspace().setOpener([&](const QString &t) {
        opened << t;
        return true;
    });
    MVReleaseNotesView view;
    // This file exists on Unix systems, so an invalid result means a refusal and not a missing
    // file.
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd"))).isValid());
    view.setHtml(QStringLiteral("<a href=\"https://example.invalid/x\">x</a>"));
    emit view.anchorClicked(QUrl(QStringLiteral("https://example.invalid/x")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.invalid/x")});
    // The link went to the opener and did not become the view's own page.
    EXPECT_TRUE(view.source().isEmpty());
    // The opener holds a reference to the local list, so it must leave the shared workspace before
    // the test ends.
    cocoa::Workspace::sharedWorkspace().setOpener({});
}
