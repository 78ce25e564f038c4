// The first launch with its welcome carousel, and the special offers: the
// configuration's day windows and the offer windows over a loopback server.

#include "../ProgramTestSupport.h"
#include "ShellTestFixture.h"

#include "windows/Application.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/MVGeneralButton.h"
#include "Controls/MVGeneralImageButton.h"
#include "Controls/MVImageButton.h"
#include "Shell/MVProduct.h"
#include "Shell/Offers/MVProductTipsManager.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Offers/MVTipsBrowser.h"
#include "Shell/Windows/MVWelcomeWindowController.h"
#include "plist/KeyedArchiver.h"
#include "plist/PropertyList.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace welcome_and_offers_tests {

using namespace qwapptest;

namespace {

// Three solid pages in different colours, so a single pixel is enough to tell which page is on
// screen. Each call builds the same images, which lets the test compare against a fresh copy.
QList<QImage> pages()
{
    QList<QImage> images;
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(c);
        images << image;
    }
    return images;
}

} // namespace

TEST(WelcomeCarousel, ArrowsLampsAndGetStarted)
{
    auto carousel = MVWindowController::windowController<MVWelcomeWindowController>();
    QImage bright(4, 4, QImage::Format_RGB32), dark(4, 4, QImage::Format_RGB32);
    bright.fill(Qt::white);
    dark.fill(Qt::black);
    // White stands for the lit lamp and black for the dark ones; litLamp below relies on that
    // difference.
    carousel->setPilotLampAndDark(bright, dark);
    carousel->setImages(pages());
    carousel->setMiddleText({QStringLiteral("h0"), QStringLiteral("h1"), QStringLiteral("h2")});
    carousel->setSummaryText({QStringLiteral("s0"), QStringLiteral("s1"), QStringLiteral("s2")});
    carousel->showWindow();
    // Finds the lit lamp by its first pixel. It gives -1 when none is white, and the highest index
    // when several are, since later hits overwrite earlier ones.
    const auto litLamp = [&] {
        int lit = -1;
        for (int i = 0; i < 3; ++i)
            if (carousel->lamps()[i]->pixmap().toImage().pixelColor(0, 0) == QColor(Qt::white))
                lit = i;
        return lit;
    };
    // The steps build on each other: every action starts from the page the step before it left, so
    // the index runs 0, 1, 2, 1, 0. The left arrow is off at 0, the right arrow is off at 2, and
    // the start button shows at 2 alone. Reordering the rows would break the expected values.
    struct Step {
        const char *name;
        void (MVWelcomeWindowController::*action)();
        quint64 index;
        bool left, right, getStarted;
    } steps[] = {{"opened", nullptr, 0, false, true, false},
                 {"next", &MVWelcomeWindowController::clickNextButton, 1, true, true, false},
                 {"next again", &MVWelcomeWindowController::clickNextButton, 2, true, false, true},
                 {"previous", &MVWelcomeWindowController::clickPrevButton, 1, true, true, false},
                 {"previous again", &MVWelcomeWindowController::clickPrevButton, 0, false, true, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // A null action checks the state right after opening, before any click.
        if (s.action)
            (carousel.get()->*s.action)();
        EXPECT_EQ(carousel->curIndex(), s.index);
        EXPECT_EQ(carousel->btnLeftArrow()->isEnabled(), s.left);
        EXPECT_EQ(carousel->btnRightArrow()->isEnabled(), s.right);
        EXPECT_EQ(carousel->btnGetStarted()->isVisible(), s.getStarted);
        // Lamp, both texts and picture must all follow the same index: at index 1 these are lamp
        // 1, "h1", "s1" and the green page.
        EXPECT_EQ(litLamp(), int(s.index));
        EXPECT_EQ(carousel->textFieldMiddle()->text(), QStringLiteral("h%1").arg(s.index));
        EXPECT_EQ(carousel->textFieldSummary()->text(), QStringLiteral("s%1").arg(s.index));
        EXPECT_EQ(carousel->showImageView()->pixmap().toImage().pixelColor(0, 0),
                  pages()[int(s.index)].pixelColor(0, 0));
    }
    // Other than three pages: nothing is shown, nothing breaks.
    carousel->setImages(pages().mid(0, 2));
    // The walk above ended on page 0, so "h0" is still in the label. Had showImage drawn the
    // two-page set, the label would read "x".
    carousel->setMiddleText({QStringLiteral("x"), QStringLiteral("y")});
    carousel->showImage();
    EXPECT_EQ(carousel->textFieldMiddle()->text(), QStringLiteral("h0"));
}

// Fixture for tests that run launch code, which can leave shared windows and status entries
// behind.
class FirstRunTest : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        // The shared controller goes first. The posted deferred deletes are then delivered by
        // hand, because no event loop runs between tests and the objects would otherwise live on
        // into the next one. The base fixture is torn down last.
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
        ShellFixture::TearDown();
    }
};

TEST_F(FirstRunTest, TheFirstLaunchShowsTheCarouselLaterOnesFollowThePreference)
{
    QVariantMap info = shelltest::testInfo();
    info.insert(QStringLiteral("JumpAfterInstallURL"), QStringLiteral("https://example.invalid/installed"));
    setInfo(info);
    // "stored" is the isFirstRun flag as it stands before the launch. Despite its name, true means
    // that a launch has already been recorded. The welcome is due when the flag is false or the
    // preference is on; the URL is opened only on a first launch without NoHVRJump.
    struct Case {
        const char *name;
        bool noJump, stored, preference;
        bool welcome;
        QStringList opened;
    } cases[] = {
        {"first launch", false, false, false, true, {QStringLiteral("https://example.invalid/installed")}},
        {"first launch, no jump", true, false, false, true, {}},
        {"later launch, preference off", false, true, false, false, {}},
        {"later launch, preference on", false, true, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of opened URLs collects across cases, so it is emptied before each one.
        m_opened.clear();
        // With the date removed, a valid date afterwards can only come from processFirstRun. The
        // check holds for later launches too, not just for the first.
        defaults().removeObjectForKey(QStringLiteral("fristRunDatetime"));
        defaults().setBoolForKey(c.stored, QStringLiteral("isFirstRun"));
        defaults().setBoolForKey(c.preference, QStringLiteral("welcomeScreen"));
        info.insert(QStringLiteral("NoHVRJump"), c.noJump);
        setInfo(info);
        // A new delegate for each case, made after the defaults and info are set, keeps the
        // welcome decision of one case out of the next.
        MVAppDelegate delegate;
        delegate.processFirstRun();
        EXPECT_EQ(delegate.shouldShowWelcome(), c.welcome);
        EXPECT_TRUE(defaults().boolForKey(QStringLiteral("isFirstRun")));
        EXPECT_TRUE(defaults().objectForKey(QStringLiteral("fristRunDatetime")).toDateTime().isValid());
        EXPECT_EQ(m_opened, c.opened);
    }
}

TEST_F(FirstRunTest, LaunchShowsTheCarouselAfterTheFirstWindow)
{
    // A missing flag must count as a first launch, just like a stored false.
    defaults().removeObjectForKey(QStringLiteral("isFirstRun"));
    MVAppDelegate delegate;
    delegate.setInstallsCrashReporter(false);
    delegate.setExitHandler([] {});
    ModalScript script;
    QStringList texts;
    bool windowWasUp = false;
    // Runs while the carousel is up as a modal window. What can only be seen at that moment is
    // stored in the locals captured by reference and checked after the window has closed.
    script.add([&](QWidget *modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("MVWelcomeWindow"));
        // Read from inside the modal window, this proves the order: the document window must
        // already be visible when the carousel appears. The controller is tested first because
        // there may be none.
        windowWasUp = MVDocumentController::share()->currentDocumentWindowController()
                      && MVDocumentController::share()->currentDocumentWindowController()->window()->isVisible();
        // The labels are gathered before the clicks below, since turning the page replaces the
        // texts. Hidden and empty labels are left out so that only what the user sees is compared.
        for (QLabel *label : modal->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        auto *carousel = MVWindowController::shareWindowController<MVWelcomeWindowController>();
        // Two steps lead from page 0 to page 2, the only page where the start button is visible
        // and can be clicked.
        carousel->clickNextButton();
        carousel->clickNextButton();
        click(carousel->btnGetStarted());
    });
    // The first call decides that the welcome is due and the second leads to showing it, which is
    // why the flag is true between them and false at the end.
    delegate.applicationWillFinishLaunching();
    EXPECT_TRUE(delegate.shouldShowWelcome());
    delegate.applicationDidFinishLaunching();
    // The count alone could be reached while the carousel is still open, so the wait also asks for
    // no modal window.
    ASSERT_TRUE(shelltest::waitFor([&] { return script.shown() == 1 && !cocoa::Application::modalWindow(); }, 5000));
    EXPECT_TRUE(windowWasUp);
    EXPECT_FALSE(delegate.shouldShowWelcome());
    const QString product = MVProduct::defaultProduct()->productName();
    EXPECT_TRUE(texts.contains(QStringLiteral("Welcome to ") + product));
    EXPECT_TRUE(texts.contains(QStringLiteral("Edit Content in PDF")));
    EXPECT_TRUE(texts.contains(QStringLiteral("With %1, you can edit text and other PDF content smoothly and easily.").arg(product)));
}

namespace {

// Builds a chain of manager, company, product and item with everything switched on except the
// item, which takes the given flag. The outcome for an id therefore depends on that flag and on
// the day windows. The text passed as product is the id that lookups use.
std::shared_ptr<MVProductTipsManager> configuration(const QString &days, const QString &product, bool enabled)
{
    auto manager = std::make_shared<MVProductTipsManager>();
    manager->setTipSwitch(true);
    manager->setDaysString(days);
    auto company = std::make_shared<MVCompany>(QStringLiteral("Brightfold"), true);
    auto tipProduct = std::make_shared<MVTipProduct>(QStringLiteral("Quireworks"), true);
    tipProduct->addSubProduct(std::make_shared<MVItem>(product, enabled));
    company->addProduct(tipProduct);
    manager->addCompany(company);
    return manager;
}

} // namespace

class TipsConfigurationTest : public shelltest::ShellFixture {};

TEST_F(TipsConfigurationTest, DayWindowsCountFromTheFirstRunOfTheVersion)
{
    // The first run is stored under the key of the version before anything is counted. All later
    // days are given relative to it, so the results don't depend on the date of the test run.
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-100);
    defaults().setObjectForKey(first, MVProductTipsManager::firstRunKey());
    EXPECT_EQ(MVProductTipsManager::firstRunKey(), QStringLiteral("fristRunDatetime1.1"));
    auto manager = configuration(QStringLiteral("[0,3,10,12]"), QStringLiteral("P"), true);
    const long none = MVProductTipsManager::noTip;
    // The list is read as pairs with both ends included: days 0 to 3 are window 1 and days 10 to
    // 12 are window 2. Days 4 to 9 lie between them and give noTip, while days 13 and 14 are past
    // the last window and give -1.
    const long expected[] = {1, 1, 1, 1, none, none, none, none, none, none, 2, 2, 2, -1, -1};
    for (int day = 0; day < 15; ++day)
        EXPECT_EQ(manager->tipTimesWithToday(first.addDays(day)), expected[day]) << "day " << day;
    // The count rounds to the nearest day.
    EXPECT_EQ(MVProductTipsManager::distanceDaysWithFirstRun(first.addSecs(11 * 3600)), QStringLiteral("0"));
    // 13 hours are 0.54 of a day and round up to 1, whereas the 11 hours above are 0.46 and round
    // down to 0.
    EXPECT_EQ(MVProductTipsManager::distanceDaysWithFirstRun(first.addSecs(13 * 3600)), QStringLiteral("1"));
    // A list without a full pair has no window. Day 5 is asked on purpose: even the exact day
    // named in "[5]" gives noTip.
    for (const char *days : {"[5]", "", "[]"}) {
        manager->setDaysString(QString::fromLatin1(days));
        EXPECT_EQ(manager->tipTimesWithToday(first.addDays(5)), none) << days;
    }
    // A null string must behave like an empty one, here asked on day 0.
    manager->setDaysString(QString());
    EXPECT_EQ(manager->tipTimesWithToday(first), none);
    // The first count of a version is stored and is day 0.
    defaults().removeObjectForKey(MVProductTipsManager::firstRunKey());
    // With the key removed, the call without a date has to store the current time itself and then
    // count from it.
    EXPECT_EQ(MVProductTipsManager::distanceDaysWithFirstRun(), QStringLiteral("0"));
    EXPECT_TRUE(defaults().objectForKey(MVProductTipsManager::firstRunKey()).toDateTime().isValid());
}

TEST_F(TipsConfigurationTest, FilesAreDataOnlyAndTheFirstCompanyWins)
{
    // PID-X is disabled in the first company and enabled in the second, so the result shows which
    // of the two entries is used.
    auto manager = configuration(QStringLiteral("[0,3]"), QStringLiteral("PID-X"), false);
    auto second = std::make_shared<MVCompany>(QStringLiteral("Other"), true);
    auto product = std::make_shared<MVTipProduct>(QStringLiteral("Other product"), true);
    product->addSubProduct(std::make_shared<MVItem>(QStringLiteral("PID-X"), true));
    product->addSubProduct(std::make_shared<MVItem>(QStringLiteral("PID-Y"), true));
    second->addProduct(product);
    manager->addCompany(second);
    const QString path = m_dir.filePath(QStringLiteral("tips.xml"));
    // Saving and loading again makes the checks below cover the file format as well as the
    // lookups.
    ASSERT_TRUE(manager->saveToXmlFile(path));
    auto loaded = MVProductTipsManager::loadFromXmlFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->companys().size(), 2);
    EXPECT_EQ(loaded->daysString(), QStringLiteral("[0,3]"));
    ASSERT_TRUE(loaded->subProduct(QStringLiteral("PID-X")));
    // The first match decides even when it is disabled; there is no fallback to the enabled entry
    // of the second company.
    EXPECT_FALSE(loaded->subProduct(QStringLiteral("PID-X"))->canTipsEnable());
    EXPECT_FALSE(loaded->canTipWithToday(QStringLiteral("PID-X")));
    // PID-Y exists only in the second company, so the search does go past the first one. Today
    // must also fall within days 0 to 3. An unknown id gives no tip.
    EXPECT_TRUE(loaded->canTipWithToday(QStringLiteral("PID-Y")));
    EXPECT_FALSE(loaded->canTipWithToday(QStringLiteral("PID-Z")));
    // The main switch overrules an item that is enabled and was allowed just before.
    loaded->setTipSwitch(false);
    EXPECT_FALSE(loaded->canTipWithToday(QStringLiteral("PID-Y")));
    EXPECT_EQ(loaded->subProduct(QStringLiteral("PID-Y"))->description(), QStringLiteral("itemValue:PID-Y enable:1"));

    // A field of the wrong kind, foreign data, garbage or no file: no configuration.
    const auto withField = [&](const QString &key, const QVariant &value) {
        // Unpacks a valid archive, replaces one value under "$top" and encodes everything again.
        // The result differs from a good archive in that one field, so a refusal can only be due
        // to it.
        cocoa::KeyedArchiver coder;
        QVariantMap values = cocoa::PropertyList::fromData(manager->archivedData())->toMap().value(QStringLiteral("$top")).toMap();
        values.insert(key, value);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            coder.encodeObjectForKey(it.value(), it.key());
        return coder.archivedData();
    };
    // A valid company with text where its product list belongs, to check that kinds are also
    // tested below the top level.
    QVariantMap company = second->encode();
    company.insert(QStringLiteral("MVTipProducts"), QStringLiteral("not a list"));
    // The first three cases have a readable archive with one wrong field, the fourth has text in
    // place of the archive bytes, and the last lacks the expected key.
    struct Case {
        const char *name;
        QVariant root;
    } cases[] = {
        {"switch as text", QVariantMap{{QStringLiteral("MVProductTipsManager"), withField(QStringLiteral("MVTipSwitch"), QStringLiteral("yes"))}}},
        {"days as number", QVariantMap{{QStringLiteral("MVProductTipsManager"), withField(QStringLiteral("MVDaysString"), 3)}}},
        {"products not a list", QVariantMap{{QStringLiteral("MVProductTipsManager"), withField(QStringLiteral("MVCompanys"), QVariantList{company})}}},
        {"archive as text", QVariantMap{{QStringLiteral("MVProductTipsManager"), QStringLiteral("data")}}},
        {"no archive", QVariantMap{{QStringLiteral("Other"), QByteArray("x")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same path, which held a loadable file at first, so a refusal
        // comes from the content and not from the location.
        ASSERT_TRUE(cocoa::PropertyList::writeFile(path, c.root));
        EXPECT_FALSE(MVProductTipsManager::loadFromXmlFile(path));
    }
    // XML cut off in the middle of a key, followed by a path where no file exists.
    ASSERT_TRUE(writeFile(path, "<plist><dict><key>"));
    EXPECT_FALSE(MVProductTipsManager::loadFromXmlFile(path));
    EXPECT_FALSE(MVProductTipsManager::loadFromXmlFile(m_dir.filePath(QStringLiteral("none.xml"))));
}

// Fixture that serves the configuration and both jump pages over TLS on the loopback address, with
// a certificate made for the test and accepted for its duration. The tests need this because the
// configuration is fetched over https alone.
class OfferWindowTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Saved before the possible skip below, because TearDown runs after a skip as well and
        // restores this value.
        m_testMode = QStandardPaths::isTestModeEnabled();
        QStandardPaths::setTestModeEnabled(true);
        MVStatusCenter::share()->clear();
        m_identity = qwtest::LoopbackHttpServer::makeSelfSignedIdentity(m_dir.path());
        // Skipping leaves SetUp here, so the delegate stays null and the identity empty; TearDown
        // tests both before using them.
        if (!m_identity)
            GTEST_SKIP() << "no openssl tool for a server identity";
        // The default TLS configuration belongs to the whole process. The old one is kept for
        // TearDown, and the extended copy must be in place before the first request is made.
        m_saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusted = m_saved;
        trusted.addCaCertificate(m_identity->certificate);
        QSslConfiguration::setDefaultConfiguration(trusted);
        m_tls = std::make_unique<qwtest::LoopbackHttpServer>(m_identity->certificate, m_identity->key);
        QVariantMap info = shelltest::testInfo();
        // The addresses come from the running server, so the info can only be filled in after the
        // server has been created.
        info.insert(QStringLiteral("JumpPage6URL"), m_tls->url(QStringLiteral("/p6")));
        info.insert(QStringLiteral("JumpPage7URL"), m_tls->url(QStringLiteral("/p7")));
        setInfo(info);
        m_tls->setRoute("/p6", 200, "<html><body><a href=\"https://example.invalid/buy\">Offer six</a></body></html>",
                        "text/html");
        m_tls->setRoute("/p7", 200, "<html><body>Offer seven</body></html>", "text/html");
        // The served bytes are written by the manager itself, so they have the format its loader
        // expects. The item carries the id of the running product, which makes an offer apply to
        // it.
        const QString config = m_dir.filePath(QStringLiteral("served.xml"));
        EXPECT_TRUE(configuration(QStringLiteral("[0,3,10,12]"), MVProduct::defaultProduct()->pID(), true)
                        ->saveToXmlFile(config));
        m_tls->setRoute("/tips.xml", 200, readFile(config), "text/xml");
        defaults().setStringForKey(m_tls->url(QStringLiteral("/tips.xml")), QStringLiteral("SpecialOfferTipsURL"));
        // A first run of right now makes today day 0, inside the window of days 0 to 3, so an
        // offer is due.
        defaults().setObjectForKey(QDateTime::currentDateTimeUtc(), MVProductTipsManager::firstRunKey());
        m_delegate = std::make_unique<MVAppDelegate>();
        QFile::remove(configPath());
    }
    void TearDown() override
    {
        // An attempt may still be waiting for the network, so the delegate is destroyed only after
        // it has finished.
        if (m_delegate) {
            EXPECT_TRUE(shelltest::waitFor([&] { return !m_delegate->isTipsAttemptRunning(); }));
        }
        // This has to happen while test mode is on: the path is worked out on each call and would
        // point to the user's folder once the mode is restored.
        QFile::remove(configPath());
        m_delegate.reset();
        // The timeout is static and outlives the delegate, and one test shortens it to 1500 ms.
        MVAppDelegate::setTipsNetworkTimeout(10000);
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
        // The default configuration was replaced only if there was an identity; after a skip there
        // is nothing saved to put back.
        if (m_identity)
            QSslConfiguration::setDefaultConfiguration(m_saved);
        // Later tests expect the user's folders, not the test-mode ones.
        QStandardPaths::setTestModeEnabled(m_testMode);
        ShellFixture::TearDown();
    }
    // The version is part of the file name, so a stored configuration belongs to one product
    // version.
    static QString configPath()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/mv_special_offer_tips_") + MVProduct::defaultProduct()->productVersion() +
               QStringLiteral(".xml");
    }
    // Notes the offer window and closes it with its button.
    void closeOffer(ModalScript &script, QStringList *seen)
    {
        // Each call queues the handling of one modal window. An entry looks like "popupTipsWindow
        // /p6", with an empty path if there is no browser. The list is held by pointer and must
        // outlive the script. The ASSERT leaves only this lambda, not the test.
        script.add([seen](QWidget *modal) {
            auto *browser = modal->findChild<MVTipsBrowser *>();
            seen->append(modal->objectName() + u' ' + (browser ? browser->pageURL().path() : QString()));
            auto *close = modal->findChild<MVGeneralImageButton *>(QStringLiteral("closeSpecialOffer"));
            ASSERT_TRUE(close);
            click(close);
        });
    }

    std::optional<qwtest::LoopbackHttpServer::Identity> m_identity;
    QSslConfiguration m_saved;
    std::unique_ptr<qwtest::LoopbackHttpServer> m_tls;
    bool m_testMode = false;
    std::unique_ptr<MVAppDelegate> m_delegate;
};

TEST_F(OfferWindowTest, OneAutomaticOfferPerRunAndRequestsAlwaysShow)
{
    const QString docs = m_dir.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(docs));
    auto *window = MVDocumentWindowController::documentWindowController();
    window->showWindow();
    ModalScript script;
    QStringList seen;
    // Just one step is queued although two files are opened, because the two together may bring up
    // a single offer.
    closeOffer(script, &seen);
    for (const char *name : {"a.pdf", "b.pdf"}) {
        ASSERT_TRUE(writeFile(docs + u'/' + QString::fromLatin1(name), plainPdf()));
        MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(docs + u'/' + QString::fromLatin1(name)));
    }
    ASSERT_TRUE(shelltest::waitFor([&] { return script.shown() == 1 && !cocoa::Application::modalWindow(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral("popupTipsWindow /p6")});
    EXPECT_TRUE(MVAppDelegate::tipsOfferPoped());
    EXPECT_TRUE(QFileInfo::exists(configPath()));
    // By now the offer has been shown and the configuration stored, so a third document must cause
    // neither a window nor a request.
    ASSERT_TRUE(writeFile(docs + QStringLiteral("/c.pdf"), plainPdf()));
    MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(docs + QStringLiteral("/c.pdf")));
    // Nothing signals that an offer did not come, so the test gives it half a second to appear.
    QTest::qWait(500);
    EXPECT_EQ(script.shown(), 1);
    EXPECT_EQ(m_tls->requestedPaths().count("/tips.xml"), 1);

    // The tips button: always, with jump page 7.
    closeOffer(script, &seen);
    // Passing false asks for the offer outright, so it shows even though the automatic one has
    // already been used up in this run.
    m_delegate->popupTipsWindowAuto(false);
    ASSERT_TRUE(shelltest::waitFor([&] { return script.shown() == 2 && !cocoa::Application::modalWindow(); }));
    EXPECT_EQ(seen.value(1), QStringLiteral("popupTipsWindow /p7"));
    // The count stays at 1: the second offer works from the stored file and does not download it
    // again.
    EXPECT_EQ(m_tls->requestedPaths().count("/tips.xml"), 1);
}

TEST_F(OfferWindowTest, ASilentServerOrABadFileShowNothingAndBlockNothing)
{
    // Accepts connections but never answers, so the TLS handshake cannot complete and only the
    // timeout ends the attempt.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    defaults().setStringForKey(QStringLiteral("https://127.0.0.1:%1/tips.xml").arg(silent.serverPort()),
                               QStringLiteral("SpecialOfferTipsURL"));
    // Long enough that the attempt is still running at the check after 600 ms, and short enough to
    // end well within the 8 second wait.
    MVAppDelegate::setTipsNetworkTimeout(1500);
    ModalScript script;
    // The ticker shows that the event loop keeps running. At 20 ms about 30 ticks fit into 600 ms;
    // asking for 10 leaves room for a slow machine, while a blocking call would give almost none.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    m_delegate->popupTipsWindowAuto(false);
    EXPECT_TRUE(m_delegate->isTipsAttemptRunning());
    QTest::qWait(600);
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(m_delegate->isTipsAttemptRunning());
    ASSERT_TRUE(shelltest::waitFor([&] { return !m_delegate->isTipsAttemptRunning(); }, 8000));
    // A held connection proves that the server was really reached, so the missing window and file
    // are the result of its silence.
    EXPECT_FALSE(held.isEmpty());
    EXPECT_EQ(script.shown(), 0);
    EXPECT_FALSE(QFileInfo::exists(configPath()));

    // A configuration that is no configuration: nothing, and it is not fetched again.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(configPath()).absolutePath()));
    // The folder is created first because the failed attempt stored nothing. The file is a
    // property list that breaks off inside a string.
    ASSERT_TRUE(writeFile(configPath(), "<plist version=\"1.0\"><dict><key>MVProductTipsManager</key><string>x"));
    // The address now leads to a server that would answer properly, so an empty request list shows
    // that the existing file alone prevented the download.
    defaults().setStringForKey(m_tls->url(QStringLiteral("/tips.xml")), QStringLiteral("SpecialOfferTipsURL"));
    m_delegate->popupTipsWindowAuto(false);
    ASSERT_TRUE(shelltest::waitFor([&] { return !m_delegate->isTipsAttemptRunning(); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(script.shown(), 0);
    EXPECT_TRUE(m_tls->requestedPaths().isEmpty());

    // Plain http is never fetched.
    QFile::remove(configPath());
    // The broken file is gone, so only the scheme can stop the fetch here. The refusal is
    // immediate: no attempt is running when the call returns, and no wait is needed.
    defaults().setStringForKey(m_server.url(QStringLiteral("/tips.xml")), QStringLiteral("SpecialOfferTipsURL"));
    m_delegate->popupTipsWindowAuto(false);
    EXPECT_FALSE(m_delegate->isTipsAttemptRunning());
    EXPECT_TRUE(m_server.requestedPaths().isEmpty());
}

TEST_F(OfferWindowTest, PicturesOfAPageArriveFromTheNetworkOnly)
{
    // The colour differs from plain red and PNG keeps it exactly, so painted pixels can be counted
    // by an exact match.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(220, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    m_tls->setRoute("/pic.png", 200, png, "image/png");
    // The same picture appears twice to show that it is requested once. Its relative name resolves
    // against /pics to /pic.png. The third image names a local file.
    m_tls->setRoute("/pics", 200,
                    "<html><body><img src=\"pic.png\"><img src=\"pic.png\"><img src=\"file:///etc/hostname\"></body></html>",
                    "text/html");
    MVTipsBrowser browser;
    browser.resize(300, 200);
    browser.show();
    bool loaded = false;
    // Connected before loading starts, so the signal can't be missed.
    QObject::connect(&browser, &MVTipsBrowser::pageLoaded, [&](bool ok) { loaded = ok; });
    browser.loadPage(QUrl(m_tls->url(QStringLiteral("/pics"))));
    ASSERT_TRUE(shelltest::waitFor([&] { return loaded; }));
    // Looks the picture up under the name written in the page. The image stays null until it has
    // arrived, which may be after pageLoaded, hence the second wait.
    const auto shown = [&] {
        return browser.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png"))).value<QImage>();
    };
    ASSERT_TRUE(shelltest::waitFor([&] { return !shown().isNull(); }));
    EXPECT_EQ(shown().size(), picture.size());
    EXPECT_EQ(m_tls->requestedPaths().count("/pic.png"), 1);
    // The layout made room for the picture, and it is painted.
    QTest::qWait(50);
    const QImage grab = browser.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            red += grab.pixelColor(x, y) == QColor(220, 0, 0);
    // Two pictures of 30 by 20 make 1200 pixels, and three quarters of that is 900. One picture
    // alone gives 600 at normal scale and fails, so both must be painted.
    EXPECT_GE(red, 2 * 30 * 20 * 3 / 4);
    // A local file named by the page is never read.
    EXPECT_TRUE(browser.document()
                    ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname")))
                    .value<QImage>()
                    .isNull());
}

} // namespace welcome_and_offers_tests
