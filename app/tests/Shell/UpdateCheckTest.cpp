/*
 * Runs the update check end to end against the loopback server and checks which addresses are
 * fetched, in what order, and what is offered. A check of the program asks the service address for
 * the what's-new page, then fetches the appcast and looks for an item that fits the host version.
 * It ends in an offer, in nothing, or in a hand-over to the full installer, whose updater reads
 * the same service address. The controller and both updaters are shared and outlive a test, so
 * windows, alerts, routes and defaults are reset between checks. Two tests without the fixture
 * check version ordering and page building alone.
 */
#include "Shell/Update/MVCastAddressManager.h"
#include "Shell/Update/MVFullAmoutUpdateController.h"
#include "Shell/Update/MVIncrementUpdateController.h"
#include "upswell/MVReleaseNotesView.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "upswell/MVUpdater.h"
#include "application/ApplicationNotifications.h"
#include "notifications/NotificationCenter.h"
#include "refreshbay/Refreshbay.h"
#include "ShellTestFixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QSslConfiguration>
#include <QStandardPaths>

using shelltest::waitFor;

namespace {

// One document for two readers. The what's-new part decodes to a version with a bold tag in it and
// a text that splits at the semicolon into "Faster" and a script element, markup that has to reach
// the page as plain text. The FullInstaller record is what the full installer's updater offers, as
// version 2.0.
const QByteArray kWhatsNew = "<Respone><WhatNews>"
                             "<Item><Version>1.2 &lt;b&gt;</Version><Text>Faster;<![CDATA[<script>x</script>]]></Text></Item>"
                             "</WhatNews><FullInstaller><Version>2.0</Version><URL>https://example.invalid/full.html</URL>"
                             "</FullInstaller></Respone>";

QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>" + items + "</channel></rss>";
}

QByteArray item(const QByteArray &enclosure, const QByteArray &extra = QByteArray())
{
    return "<item><title>x</title>" + extra + "<enclosure url=\"https://example.invalid/get.html\" " + enclosure
           + "/></item>";
}

// A feed that decides nothing (no hand-over either): its item is for another host.
const QByteArray kNothingForThisHost
    = feed(item("version=\"1.0\" useForVersion=\"0.0.1\" upgradeType=\"incrementtype\""));

// The identifier org.quireworks.tests with its dots turned into underscores, plus _Cast.xml, under
// the /cast base that SetUp stores.
const char kCastPath[] = "/cast/org_quireworks_tests_Cast.xml";

class UpdateCheckTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Test mode comes before the first marker() call, so the file removed belongs to the
        // test-mode folders and not to the user's. The earlier mode is kept for TearDown.
        m_testMode = QStandardPaths::isTestModeEnabled();
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(marker());
        controller()->setClock([] { return QDateTime::currentDateTimeUtc(); });
        // Where this service lives: the product settings, replaced by user defaults.
        const QString id = QStringLiteral("org.quireworks.tests");
        // Each table maps a bundle identifier to an address. The first two are bases that the cast
        // file name is added to; the OCR entry is the whole address of a feed.
        defaults().setDictionaryForKey(QVariantMap{{id, m_server.url(QStringLiteral("/cast"))}}, Refreshbay::PublicCastBaseURLsKey);
        defaults().setDictionaryForKey(QVariantMap{{id, m_server.url(QStringLiteral("/test"))}}, Refreshbay::TestCastBaseURLsKey);
        defaults().setDictionaryForKey(QVariantMap{{id, m_server.url(QStringLiteral("/ocr.xml"))}}, Refreshbay::PublicOCRCastURLsKey);
        // The 9.9 is replaced on use: requests arrive with version=1.1, the bundle's short
        // version.
        defaults().setStringForKey(m_server.url(QStringLiteral("/service?lang=en&version=9.9")), Refreshbay::UpdateHVRUrlKey);
        m_server.setRoute("/service", 200, kWhatsNew);
        m_server.setRoute(kCastPath, 200, kNothingForThisHost);
    }
    void TearDown() override
    {
        // Both updaters live on after the test. Their windows and alerts are removed and running
        // checks are given time to end, so that they do not still talk to m_server when it is
        // destroyed.
        for (MVUpdater *u : {MVUpdater::sharedUpdater(), MVUpdater::sharedFullInstallerUpdater()}) {
            if (u->updateWindow())
                u->updateWindow()->hide();
            delete u->alert();
            waitFor([u] { return !u->isChecking(); });
        }
        QFile::remove(marker());
        // Later tests expect the user's folders, not the test-mode ones.
        QStandardPaths::setTestModeEnabled(m_testMode);
        ShellFixture::TearDown();
    }
    static MVIncrementUpdateController *controller() { return MVIncrementUpdateController::shareUpdateController(); }
    static QString marker()
    {
        return QDir(MVCastAddressManager::applicationSupportDirectory())
            .filePath(QStringLiteral("IncrementUpdateHVRTestEnvironment.txt"));
    }
    // Runs something that ends in a check of `updater`, and waits for it.
    void runCheck(const std::function<void()> &start, MVUpdater *updater = MVUpdater::sharedUpdater())
    {
        // Connected before start(), so a check that ends inside it is not missed. The slot writes
        // to a local variable and is therefore disconnected before returning.
        bool done = false;
        auto c = QObject::connect(updater, &MVUpdater::checkFinished, [&] { done = true; });
        start();
        EXPECT_TRUE(waitFor([&] { return done; }));
        QObject::disconnect(c);
        // A hand-over starts the full installer's check: let it end too.
        waitFor([] { return !MVUpdater::sharedFullInstallerUpdater()->isChecking(); });
    }
    void launch()
    {
        // Posts what a program start would post. A check must be due, or no checkFinished arrives
        // and runCheck fails after 15 seconds.
        runCheck([] { cocoa::NotificationCenter::defaultCenter().postNotificationName(
                          cocoa::NSApplicationDidFinishLaunchingNotification); });
    }
    QList<QByteArray> targets() const
    {
        QList<QByteArray> t;
        for (const auto &r : m_server.requests())
            t << r.target;
        return t;
    }
    static bool offered(MVUpdater *u = MVUpdater::sharedUpdater())
    {
        return u->updateWindow() && u->updateWindow()->isVisible();
    }

    bool m_testMode = false;
};

} // namespace

TEST_F(UpdateCheckTest, LaunchFetchesWhatsNewThenTheAppcastWhenDue)
{
    launch();
    EXPECT_EQ(targets(), (QList<QByteArray>{"/service?lang=en&version=1.1", kCastPath}));
    EXPECT_EQ(MVUpdater::sharedUpdater()->feedURL(), QUrl(m_server.url(QString::fromLatin1(kCastPath))));
    EXPECT_EQ(MVUpdater::sharedFullInstallerUpdater()->feedURL(),
              QUrl(m_server.url(QStringLiteral("/service?lang=en&version=1.1"))));
    EXPECT_TRUE(MVUpdater::sharedUpdater()->lastUpdateCheckDate().has_value());

    // Not due yet: nothing is fetched; due by the clock: fetched again.
    const QDateTime last = *MVUpdater::sharedUpdater()->lastUpdateCheckDate();
    // A missing setting means a day, and the limit itself counts as due: 86399 seconds is too
    // early, 86400 is enough. A month is 30 days, 30 * 86400 = 2592000. Six days, 518400 seconds,
    // fall short of a week's 604800.
    const struct {
        const char *name;
        QString every;
        qint64 after;
        bool fetches;
    } cases[] = {
        {"missing, a day less a second", QString(), 86399, false},
        {"missing, a day", QString(), 86400, true},
        {"weekly, six days", QStringLiteral("Weekly"), 6 * 86400, false},
        {"monthly, 29 days", QStringLiteral("Monthly"), 29 * 86400, false},
        {"monthly, 30 days", QStringLiteral("Monthly"), 2592000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.every.isNull() ? defaults().removeObjectForKey(QStringLiteral("updateEvery"))
                         : defaults().setStringForKey(c.every, QStringLiteral("updateEvery"));
        // Put back because a fetching case before this one has moved it.
        defaults().setObjectForKey(last, MVUpdater::sharedUpdater()->lastCheckDateKey());
        // The clock refers to locals of this test, which is why the real one is put back after the
        // loop.
        controller()->setClock([&] { return last.addSecs(c.after); });
        m_server.clearRequests();
        cocoa::NotificationCenter::defaultCenter().postNotificationName(cocoa::NSApplicationDidFinishLaunchingNotification);
        // A case that should fetch waits for both requests. One that should not would make
        // launch() time out, so the notification is posted directly and the count is compared with
        // 0.
        if (c.fetches) {
            EXPECT_TRUE(waitFor([&] { return m_server.requests().size() == 2; }));
        }
        waitFor([] { return !MVUpdater::sharedUpdater()->isChecking(); }, 5000);
        EXPECT_EQ(m_server.requests().size(), c.fetches ? 2 : 0);
    }
    controller()->setClock([] { return QDateTime::currentDateTimeUtc(); });

    // "updateMode" 1: no automatic check, but the requested one runs.
    defaults().removeObjectForKey(MVUpdater::sharedUpdater()->lastCheckDateKey());
    defaults().setStringForKey(QStringLiteral("1"), QStringLiteral("updateMode"));
    m_server.clearRequests();
    cocoa::NotificationCenter::defaultCenter().postNotificationName(cocoa::NSApplicationDidFinishLaunchingNotification);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
    runCheck([] { controller()->clickIncrementUpdate(); });
    EXPECT_EQ(m_server.requestedPaths(), (QList<QByteArray>{"/service", kCastPath}));
}

TEST_F(UpdateCheckTest, MarkerFileSwitchesToTheTestTablesAtTheNextCall)
{
    auto *addresses = MVCastAddressManager::share();
    EXPECT_EQ(addresses->castFileName(), QStringLiteral("org_quireworks_tests_Cast"));
    EXPECT_EQ(addresses->castFileURL(), m_server.url(QString::fromLatin1(kCastPath)));
    QDir().mkpath(MVCastAddressManager::applicationSupportDirectory());
    // Opening for writing creates an empty file; its presence is what counts.
    QFile(marker()).open(QIODevice::WriteOnly);
    EXPECT_TRUE(addresses->isTest());
    EXPECT_EQ(addresses->castFileURL(), m_server.url(QStringLiteral("/test/org_quireworks_tests_Cast.xml")));
    EXPECT_TRUE(addresses->OCRCastFileURL().isNull()); // no test OCR feed for this program
    // An empty feed on a requested check hands over to the full installer; runCheck waits for that
    // too, before the marker is removed.
    m_server.setRoute("/test/org_quireworks_tests_Cast.xml", 200, feed(""));
    runCheck([] { controller()->clickIncrementUpdate(); });
    EXPECT_TRUE(m_server.requestedPaths().contains("/test/org_quireworks_tests_Cast.xml"));
    QFile::remove(marker());
    EXPECT_EQ(addresses->castFileURL(), m_server.url(QString::fromLatin1(kCastPath)));

    // Without a base there is no address at all, not one made from nothing.
    defaults().setDictionaryForKey(QVariantMap(), Refreshbay::PublicCastBaseURLsKey);
    EXPECT_TRUE(addresses->castFileURL().isNull());
    EXPECT_TRUE(addresses->publicCastFileURL().isNull());
    defaults().setDictionaryForKey(QVariantMap(), Refreshbay::PublicOCRCastURLsKey);
    EXPECT_TRUE(addresses->OCRCastFileURL().isNull());
}

TEST_F(UpdateCheckTest, EachChoiceRuleOnAServedFeed)
{
    // Fits the host, whose MVBundleVersion is 1.1.0. The type is in mixed case here and in lower
    // case in other feeds, and both are accepted.
    const QByteArray incremental = "version=\"1.2.0\" useForVersion=\"1.1.0\" upgradeType=\"IncrementType\"";
    // One row per rule. A row that is not requested stands for an automatic check: it respects a
    // skipped version and allowAutoUpdate="NO", which a requested check overrides. Two failed
    // installs hand over and one does not. supportLowestVersion 1.1.1 is above the host's 1.1.0
    // and hands over, while 1.1.0 is met and the item is offered.
    struct Case {
        const char *name;
        QByteArray feed;
        bool requested;
        std::function<void()> prepare;
        bool offered;
        bool handedOver;
    } cases[] = {
        {"incremental", feed(item(incremental)), false, {}, true, false},
        {"other host version only", feed(item("version=\"1.2.0\" useForVersion=\"1.0.0\" upgradeType=\"incrementtype\"")),
         false, {}, false, false},
        {"skipped version", feed(item(incremental)), false,
         [] { defaults().setStringForKey(QStringLiteral("1.2.0"), QStringLiteral("MVSkippedVersion")); }, false, false},
        {"skipped version, requested", feed(item(incremental)), true,
         [] { defaults().setStringForKey(QStringLiteral("1.2.0"), QStringLiteral("MVSkippedVersion")); }, true, false},
        {"no automatic update", feed(item(incremental + " allowAutoUpdate=\"NO\"")), false, {}, false, false},
        {"no automatic update, requested", feed(item(incremental + " allowAutoUpdate=\"no\"")), true, {}, true, false},
        {"failed installs hand over", feed(item(incremental)), false,
         [] { defaults().setIntegerForKey(2, QStringLiteral("MVUpdateInstalFailedCount")); }, false, true},
        {"one failed install does not", feed(item(incremental)), false,
         [] { defaults().setIntegerForKey(1, QStringLiteral("MVUpdateInstalFailedCount")); }, true, false},
        {"lowest version above the host", feed(item(incremental, "<supportLowestVersion>1.1.1</supportLowestVersion>")),
         false, {}, false, true},
        {"lowest version met", feed(item(incremental, "<supportLowestVersion>1.1.0</supportLowestVersion>")), false, {},
         true, false},
        {"full installer type", feed(item("version=\"2.0\" useForVersion=\"1.1.0\" upgradeType=\"FullAmoutType\"")),
         false, {}, false, true},
        {"empty feed, requested", feed(""), true, {}, false, true},
        {"unknown type then incremental",
         feed(item("version=\"1.3\" useForVersion=\"1.1.0\" upgradeType=\"other\"") + item(incremental)), false, {}, true,
         false},
    };
    launch(); // sets both updaters' feeds
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows leave these keys behind, and a kept skip or failure count would decide the next
        // row.
        defaults().removeObjectForKey(QStringLiteral("MVSkippedVersion"));
        defaults().removeObjectForKey(QStringLiteral("MVUpdateInstalFailedCount"));
        if (c.prepare)
            c.prepare();
        m_server.setRoute(kCastPath, 200, c.feed);
        m_server.clearRequests();
        // The automatic branch calls the fetch directly and so is not held back by the check date
        // that launch() has just stored. The cast to void gives both arms of the conditional the
        // same type.
        runCheck([&] {
            c.requested ? controller()->clickIncrementUpdate() : (void)controller()->fetchAppcastFromURL(
                                                                     QUrl(controller()->serviceAddress()));
        });
        EXPECT_EQ(offered(), c.offered);
        const int serviceRequests = int(m_server.requestedPaths().count("/service"));
        // One request is for the what's-new page; a hand-over adds a second, the full installer
        // reading its record at the same address.
        EXPECT_EQ(serviceRequests, c.handedOver ? 2 : 1);
        if (c.handedOver) {
            // The full installer read its record and offers version 2.0 (shown or in the background alike).
            EXPECT_TRUE(offered(MVUpdater::sharedFullInstallerUpdater()));
            MVUpdater::sharedFullInstallerUpdater()->updateWindow()->hide();
            // A hand-over leaves the count at 0: in the failed-installs row it drops from 2, in
            // the others the key was absent and reads as 0.
            EXPECT_EQ(defaults().integerForKey(QStringLiteral("MVUpdateInstalFailedCount")), 0);
        }
        if (offered())
            MVUpdater::sharedUpdater()->updateWindow()->hide();
        delete MVUpdater::sharedUpdater()->alert();
    }
}

TEST_F(UpdateCheckTest, TheUpdateWindowShowsTheEscapedWhatsNewPage)
{
    m_server.setRoute(kCastPath, 200,
                      feed(item("version=\"1.2.0\" useForVersion=\"1.1.0\" upgradeType=\"incrementtype\"")
                           + item("version=\"1.2.0\" useForVersion=\"1.1.0\" upgradeType=\"incrementtype\"")));
    runCheck([] { controller()->clickIncrementUpdate(); });
    ASSERT_TRUE(offered());
    // The version is decoded from the XML to a bare tag, escaped again for the page, and shown by
    // the view as literal characters. The script in the CDATA section takes the same path and
    // comes out as text.
    const QString page = MVIncrementUpdateController::releaseNote();
    EXPECT_TRUE(page.contains(QStringLiteral("Version: 1.2 &lt;b&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("<li>&lt;script&gt;x&lt;/script&gt;</li>")));
    MVReleaseNotesView *notes = MVUpdater::sharedUpdater()->updateWindow()->releaseNotesView();
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("<script>x</script>")));
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("Version: 1.2 <b>")));

    // Download opens the item's page.
    MVUpdater::sharedUpdater()->updateWindow()->downloadButton()->click();
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.invalid/get.html")});

    // An item with its own release notes is offered as it is.
    m_server.setRoute("/notes.html", 200, "<p>Own notes</p>", "text/html");
    m_server.setRoute(kCastPath, 200,
                      feed(item("version=\"1.2.0\" useForVersion=\"1.1.0\" upgradeType=\"incrementtype\"",
                                "<releaseNotesLink>" + m_server.url(QStringLiteral("/notes.html")).toUtf8()
                                    + "</releaseNotesLink>")));
    runCheck([] { controller()->clickIncrementUpdate(); });
    ASSERT_TRUE(offered());
    // The notes are a further request, which may still be running when the check has finished.
    EXPECT_TRUE(waitFor([&] {
        return MVUpdater::sharedUpdater()->updateWindow()->releaseNotesView()->toPlainText() == QStringLiteral("Own notes");
    }));
}

TEST_F(UpdateCheckTest, BrokenWhatsNewStillRunsTheAppcastCheck)
{
    // A good page first, so there is one to keep.
    runCheck([] { controller()->clickIncrementUpdate(); });
    const QString kept = MVIncrementUpdateController::releaseNote();
    ASSERT_FALSE(kept.isEmpty());
    // Three ways to fail: an error status, XML that breaks off, and valid XML without items. In
    // each the earlier page stays and the appcast is still fetched; the version 9 in the cut-off
    // document does not get into the page.
    const struct {
        const char *name;
        int status;
        QByteArray body;
    } cases[] = {
        {"404", 404, "gone"},
        {"malformed", 200, "<Respone><WhatNews><Item><Version>9"},
        {"no items", 200, "<Respone><WhatNews/></Respone>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setRoute("/service", c.status, c.body);
        m_server.clearRequests();
        runCheck([] { controller()->clickIncrementUpdate(); });
        EXPECT_EQ(m_server.requestedPaths(), (QList<QByteArray>{"/service", kCastPath}));
        EXPECT_EQ(MVIncrementUpdateController::releaseNote(), kept);
        delete MVUpdater::sharedUpdater()->alert();
    }

    // An address without "version=" is unusable: no what's-new, no full-installer feed.
    defaults().setStringForKey(m_server.url(QStringLiteral("/service")), Refreshbay::UpdateHVRUrlKey);
    EXPECT_TRUE(controller()->serviceAddress().isNull());
    m_server.clearRequests();
    // launch() needs a check to be due, and the checks above may have stored a date.
    defaults().removeObjectForKey(MVUpdater::sharedUpdater()->lastCheckDateKey());
    launch();
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{kCastPath});
    EXPECT_TRUE(MVUpdater::sharedFullInstallerUpdater()->feedURL().isEmpty());
}

TEST_F(UpdateCheckTest, HttpsWhatsNewDoesNotContinueOverHttp)
{
    auto identity = qwtest::LoopbackHttpServer::makeSelfSignedIdentity(m_dir.path());
    if (!identity)
        GTEST_SKIP() << "openssl could not make a test certificate";
    // This configuration is process-wide and has to be put back at the end.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = saved;
    // The test's own certificate is accepted as an authority, so that the handshake succeeds and
    // the redirect is what stops the request.
    trusted.addCaCertificate(identity->certificate);
    QSslConfiguration::setDefaultConfiguration(trusted);
    qwtest::LoopbackHttpServer tls(identity->certificate, identity->key);
    qwtest::LoopbackHttpServer::Response down;
    down.status = 302;
    // Points at the plain server, which would answer with a usable page if the redirect were
    // followed.
    down.headers.append(qMakePair(QByteArray("Location"), m_server.url(QStringLiteral("/service?version=1.1")).toUtf8()));
    tls.setRoute("/service", down);
    defaults().setStringForKey(tls.url(QStringLiteral("/service?version=")), Refreshbay::UpdateHVRUrlKey);

    runCheck([] { controller()->clickIncrementUpdate(); });
    EXPECT_EQ(tls.requestedPaths(), QList<QByteArray>{"/service"});
    // The appcast check still ran; the plain server never saw the what's-new request.
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{kCastPath});
    QSslConfiguration::setDefaultConfiguration(saved);
}

TEST_F(UpdateCheckTest, LinksAndWindowsOpenTheirAddresses)
{
    auto *links = MVUpdateReserve::share();
    // Nothing from the link service: the bundle's localised information.
    EXPECT_EQ(links->helpOnlineURLString(), QStringLiteral("https://example.invalid/bundle-help"));
    EXPECT_TRUE(links->supportURLString().isNull());
    defaults().setDictionaryForKey(
        QVariantMap{{QLocale().name().section(QLatin1Char('_'), 0, 0),
          QVariantMap{{QStringLiteral("JumpPage7URL"), QStringLiteral("https://example.invalid/seven")},
                      {QStringLiteral("HomePageURL"), QStringLiteral("https://example.invalid/home")}}}},
        Refreshbay::LanguageURLsKey);
    EXPECT_EQ(links->productPageURLStringWitJump(7), QStringLiteral("https://example.invalid/seven"));
    EXPECT_EQ(links->homePageURL(), QUrl(QStringLiteral("https://example.invalid/home")));
    EXPECT_TRUE(links->helpOnlineURLString().isNull()); // the service's table replaces the bundle's
    // Null although the service's table has a HomePageURL; the bundle's information has none.
    EXPECT_TRUE(links->searchURLByKey(QStringLiteral("HomePageURL")).isNull());
}

TEST(UpdateCheckRules, VersionComparisons)
{
    // expected is the sign of a against b. Numbers compare by value, so 1.10 is above 1.9 and 10
    // above 9. A letter after a number lowers it, 1.2b below 1.2, while a further number raises
    // it, 1.2.1 above 1.2. A letter ranks below a number in the same place, and 1. with nothing
    // after the dot below 1.0. The twenty-digit value does not fit in 64 bits and must still
    // compare as the larger.
    const struct {
        const char *a;
        const char *b;
        int expected;
    } cases[] = {
        {"1.2", "1.2.1", -1}, {"1.2b", "1.2", -1}, {"10", "9", 1},    {"1.a", "1.1", -1},
        {"2.0", "2.0", 0},    {"1.2.1", "1.2", 1}, {"1.2", "1.2b", 1}, {"1.10", "1.9", 1},
        {"1.b", "1.a", 1},    {"1.", "1.0", -1},   {"", "", 0},       {"99999999999999999999", "1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(MVIncrementUpdateController::compareVersionAlterToVersion(QLatin1String(c.a), QLatin1String(c.b)),
                  c.expected);
    }
    // Digits in a row form one part and a letter after them starts another. Each dot is a part of
    // its own, so two dots in a row give two parts and no empty one between.
    EXPECT_EQ(MVIncrementUpdateController::splitVersionString(QStringLiteral("1.12b..3")),
              (QStringList{"1", ".", "12", "b", ".", ".", "3"}));
}

TEST(UpdateCheckRules, WhatsNewPage)
{
    const QString head = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>");
    const QString tail = QStringLiteral("</body></html>");
    // Versions and texts are paired by position. Semicolons split a text into list items, "a;b"
    // into two; an empty or missing text still gives one empty item. Markup in either is escaped,
    // and without versions the page has head and tail and nothing between.
    const struct {
        const char *name;
        QStringList versions;
        QStringList texts;
        QString body;
    } cases[] = {
        {"two versions", {"1.2", "1.1"}, {"a;b", ""},
         "<h3>Version: 1.2<br>What's new:</h3><ul><li>a</li><li>b</li></ul>"
         "<h3>Version: 1.1<br>What's new:</h3><ul><li></li></ul>"},
        {"missing text", {"1.2"}, {}, "<h3>Version: 1.2<br>What's new:</h3><ul><li></li></ul>"},
        {"markup is text", {"<i>3</i>"}, {"x & y;<img src=x>"},
         "<h3>Version: &lt;i&gt;3&lt;/i&gt;<br>What's new:</h3><ul><li>x &amp; y</li><li>&lt;img src=x&gt;</li></ul>"},
        {"nothing", {}, {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QStringList> dict;
        dict.insert(QStringLiteral("Version"), c.versions);
        // The key is left out, not stored as an empty list, so that the missing-text row really
        // lacks it.
        if (!c.texts.isEmpty())
            dict.insert(QStringLiteral("Text"), c.texts);
        EXPECT_EQ(MVIncrementUpdateController::createHTMLString(dict), head + c.body + tail);
    }
}

TEST_F(UpdateCheckTest, OCRCheckAsksOnlyTheOCRFeed)
{
    // Runs last: an OCR check leaves the OCR feed set until the next requested check.
    m_server.setRoute("/ocr.xml", 200,
                      feed(item("version=\"1.0\" useForVersion=\"1.1.0\" upgradeType=\"incrementtype\"")
                           + item("version=\"0.5\" isOCRUpdate=\"YES\"")));
    runCheck([] { controller()->clickOCRUpdate(); });
    EXPECT_EQ(m_server.requestedPaths(), QList<QByteArray>{"/ocr.xml"});
    ASSERT_TRUE(offered());
    EXPECT_TRUE(MVUpdater::sharedUpdater()->updateWindow()->versionLabel()->text().contains(QStringLiteral("0.5")));
    EXPECT_TRUE(controller()->isOCRUpdate());
    // Plain ordering of 9 against 1 would give 1. After an OCR check the answer is -1 instead, so
    // a low version number does not rule the item out.
    EXPECT_EQ(controller()->compareVersionToVersion(QStringLiteral("9"), QStringLiteral("1")), -1);
    // No OCR item: nothing offered.
    MVUpdater::sharedUpdater()->updateWindow()->hide();
    m_server.setRoute("/ocr.xml", 200, feed(item("version=\"1.0\" isOCRUpdate=\"no\"")));
    runCheck([] { controller()->clickOCRUpdate(); });
    EXPECT_FALSE(offered());
    delete MVUpdater::sharedUpdater()->alert();
    // The next requested check is the program's again.
    m_server.clearRequests();
    runCheck([] { controller()->clickIncrementUpdate(); });
    EXPECT_FALSE(controller()->isOCRUpdate());
    EXPECT_EQ(m_server.requestedPaths(), (QList<QByteArray>{"/service", kCastPath}));
}
