/*
 * Drives the shell's rating, About and promotion windows and its path chooser through their real
 * widgets, and checks the visible text, the stored defaults and the addresses handed to the
 * workspace opener. The window controllers are shared and can outlive a test. Modal runs are ended
 * by clicks queued beforehand, and file panels by an answerer that plays the user. The link
 * addresses behind the buttons come from user defaults; while one is missing, the click opens
 * nothing.
 */
#include "panels/FilePanel.h"
#include "Shell/Windows/MVAboutWindowController.h"
#include "Shell/Windows/MVForIOSPopularizeWindowController.h"
#include "Controls/MVImageButton.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "Shell/MVProduct.h"
#include "Shell/PathChooser/MVPathChooserDelegate.h"
#include "Shell/Windows/MVRateWindowController.h"
#include "refreshbay/Refreshbay.h"
#include "ShellTestFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "windows/Application.h"

using shelltest::waitFor;

namespace {

class ShellWindowsTest : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        // The answerer is static state, and one left behind would answer the panels of later
        // tests.
        cocoa::FilePanel::setAnswerer({});
        ShellFixture::TearDown();
    }
    // Stores the links under the bare language of the current locale: for en_US the section before
    // the underscore gives "en", the outer key.
    void setLinks(const QVariantMap &links)
    {
        defaults().setDictionaryForKey(QVariantMap{{QLocale().name().section(QLatin1Char('_'), 0, 0), links}},
                                       Refreshbay::LanguageURLsKey);
    }
};

struct Recorder : MVPathChooserDelegate {
    void pathDidChangedByPathChooser(MVPathChooser *chooser) override { told << chooser->path(); }
    QStringList told;
};

} // namespace

TEST_F(ShellWindowsTest, RatingCountersAndButtons)
{
    EXPECT_TRUE(MVRateWindowController::isRataEnable());
    EXPECT_TRUE(cocoa::UserDefaults(m_settings).boolForKey(MVKEYRateIsEnable)); // stored at the first read
    auto *rate = MVWindowController::shareWindowController<MVRateWindowController>();
    EXPECT_EQ(rate->rateTitle->text(), QStringLiteral("Rate Quireworks"));
    EXPECT_TRUE(rate->rateTips->text().startsWith(QStringLiteral("If Quireworks meets your needs")));

    // Nonzero counts, so that the zeros read back after the click show that the button reset them.
    MVRateWindowController::setExitAppCount(5);
    MVRateWindowController::setOCRSuccessCount(3);
    MVRateWindowController::setConvertSuccessCount(1);
    rate->btnRemindLater->click();
    EXPECT_EQ(MVRateWindowController::ExitAppCount(), 0);
    EXPECT_EQ(MVRateWindowController::OCRSuccessCount(), 0);
    EXPECT_EQ(MVRateWindowController::ConvertSuccessCount(), 0);
    EXPECT_TRUE(MVRateWindowController::isRataEnable());

    rate->btnNoThanks->click();
    EXPECT_FALSE(cocoa::UserDefaults(m_settings).boolForKey(MVKEYRateIsEnable));
    EXPECT_TRUE(m_opened.isEmpty());

    // Rate Us opens the rate link; a missing link opens nothing.
    MVRateWindowController::setIsRataEnable(true);
    // With no link stored the click still turns rating off, although nothing is opened.
    rate->btnRateUs->click();
    EXPECT_FALSE(MVRateWindowController::isRataEnable());
    EXPECT_TRUE(m_opened.isEmpty());
    setLinks({{QStringLiteral("JumpPage2URL"), QStringLiteral("https://example.invalid/rate")}});
    rate->btnRateUs->click();
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.invalid/rate")});

    // A button ends the modal run of whoever showed the window.
    QTimer::singleShot(0, rate->btnRemindLater, &QPushButton::click);
    // runModalForWindow blocks, so the click is queued before it and delivered by the modal loop.
    EXPECT_EQ(cocoa::Application::runModalForWindow(rate->window()), cocoa::Application::ModalResponseAbort);
    EXPECT_FALSE(rate->window()->isVisible());
}

TEST_F(ShellWindowsTest, AboutWindowIsKeptAndItsLinksGoToTheBrowser)
{
    // The shared About window reads the bundle once: one an earlier test
    // made would show that test's bundle.
    MVWindowController::destroySharedControllers();
    auto *about = MVWindowController::shareWindowController<MVAboutWindowController>();
    about->showWindow();
    EXPECT_EQ(about->window()->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about->productNameTxt->text(), MVProduct::displayCompanyName() + QStringLiteral(" Quireworks"));
    // The short version comes first and MVBundleVersion in brackets; CFBundleVersion, 110, does
    // not appear.
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("Version: 1.1(1.1.0)"));
    EXPECT_TRUE(about->productNameTxt->font().bold());
    EXPECT_TRUE(about->webView->toPlainText().contains(QStringLiteral("MuPDF")));
    const QString text = about->lblVersion->text();

    about->window()->close();
    EXPECT_FALSE(about->window()->isVisible());
    // Closing hides the window but keeps the controller, so the same pointer comes back and the
    // text is unchanged.
    EXPECT_EQ(MVWindowController::shareWindowController<MVAboutWindowController>(), about);
    about->showWindow();
    EXPECT_TRUE(about->window()->isVisible());
    EXPECT_EQ(about->lblVersion->text(), text);

    // More Info opens the home page; without one nothing opens.
    about->btnMoreInfo->click();
    EXPECT_TRUE(m_opened.isEmpty());
    setLinks({{QStringLiteral("HomePageURL"), QStringLiteral("https://example.invalid/home")}});
    about->btnMoreInfo->click();
    emit about->webView->anchorClicked(QUrl(QStringLiteral("https://www.qt.io/")));
    EXPECT_EQ(m_opened, (QStringList{QStringLiteral("https://example.invalid/home"), QStringLiteral("https://www.qt.io/")}));
    EXPECT_TRUE(about->webView->source().isEmpty()); // never followed inside
    about->window()->hide();
}

TEST_F(ShellWindowsTest, PromotionBannerOpensTheStorePage)
{
    auto *banner = MVWindowController::shareWindowController<MVForIOSPopularizeWindowController>();
    EXPECT_FALSE(banner->btnDownload->normalImage().isNull());
    EXPECT_FALSE(banner->btnClose->mouseDownImage().isNull());
    EXPECT_FALSE(banner->imageView->pixmap().isNull());
    banner->btnDownload->click();
    EXPECT_TRUE(m_opened.isEmpty());
    defaults().setStringForKey(QStringLiteral("https://example.invalid/app store/\u00e9"), Refreshbay::CompanionStoreURLKey);
    // The space becomes %20, and the character U+00E9 its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(banner->url().toEncoded(), QByteArray("https://example.invalid/app%20store/%C3%A9"));
    QTimer::singleShot(0, banner->btnDownload, &QAbstractButton::click);
    QTimer::singleShot(0, banner->btnClose, &QAbstractButton::click);
    // Both clicks wait in the queue until doModel starts its loop; Download opens the page and
    // Close ends the run with 0.
    EXPECT_EQ(banner->doModel(), 0);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.invalid/app%20store/%C3%A9")});
}

TEST_F(ShellWindowsTest, PathChooserShowsShortPathsAndTellsOnlyOfChanges)
{
    // Forty characters is the longest path shown whole. At 41 the last 36 are kept behind three
    // dots: the five b's go and the 36 c's stay, 39 characters in all.
    const struct {
        const char *name;
        QString path;
        QString shown;
    } cases[] = {
        {"40 characters", QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
        {"41 characters", QString(5, QLatin1Char('b')) + QString(36, QLatin1Char('c')),
         QStringLiteral("...") + QString(36, QLatin1Char('c'))},
        {"empty", QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto chooser = MVPathChooser::allocWithDefaultPath(c.path);
        EXPECT_EQ(chooser->pathDisplay(), c.shown);
        chooser->view();
        EXPECT_EQ(chooser->pathTextField->text(), c.shown);
    }

    // The folder name alone has 41 characters, so both paths exceed the limit of 40 wherever the
    // temporary directory lies.
    QDir(m_dir.path()).mkpath(QStringLiteral("a-rather-long-folder-name-for-the-chooser/inner"));
    const QString first = m_dir.filePath(QStringLiteral("a-rather-long-folder-name-for-the-chooser"));
    const QString second = first + QStringLiteral("/inner");
    MVPathChooser chooser;
    EXPECT_TRUE(chooser.canChooseDirectories());
    EXPECT_FALSE(chooser.canChooseFiles());
    // Set before the delegate is attached, so that recorder.told starts empty.
    chooser.setPath(first);
    Recorder recorder;
    chooser.setPcDelegate(&recorder);
    QWidget host;
    chooser.view()->setParent(&host);
    host.show();

    // Presses the button with a scripted user: an empty answer cancels, another is selected and
    // accepted. The answerer copies the string because it stays installed after this call returns.
    auto choose = [&](const QString &answer) {
        cocoa::FilePanel::setAnswerer([answer](QFileDialog &d) {
            if (answer.isEmpty()) {
                d.reject();
                return;
            }
            d.selectFile(answer);
            // QFileDialog declares accept() protected, so it is called through QDialog, where it
            // is public; being virtual, the file dialog's own version runs.
            static_cast<QDialog &>(d).accept();
        });
        chooser.chooseButton->click();
        ASSERT_NE(chooser.panel(), nullptr);
        EXPECT_EQ(chooser.panel()->dialog()->fileMode(), QFileDialog::Directory); // folders only by default
        // The dialog may be gone or merely hidden once answered; either ends the wait.
        EXPECT_TRUE(waitFor([&] { return !chooser.panel()->dialog() || !chooser.panel()->dialog()->isVisible(); }));
    };
    choose(QString()); // cancelled
    choose(first);     // the same path
    EXPECT_TRUE(recorder.told.isEmpty());
    EXPECT_EQ(chooser.path(), first);
    choose(second);
    EXPECT_EQ(recorder.told, QStringList{second});
    EXPECT_EQ(chooser.path(), second);
    EXPECT_TRUE(chooser.pathTextField->text().startsWith(QStringLiteral("...")));
    // host was declared later than chooser and dies first, taking its child widgets along, so the
    // view is detached before that.
    chooser.view()->setParent(nullptr);
}
