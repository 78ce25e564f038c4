// The special-offer window and the web-page window.

#include "MVAppDelegate.h"

#include "windows/Application.h"
#include "files/AtomicFile.h"
#include "controls/ImageNamed.h"
#include "Controls/MVGeneralImageButton.h"
#include "Shell/MVProduct.h"
#include "Shell/Offers/MVProductTipsManager.h"
#include "Shell/Offers/MVTipsBrowser.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "refreshbay/Refreshbay.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Set when an offer window is made and not cleared here, so automatic offers stop for the rest of
// the run; an offer the user asks for is still shown.
bool offerPoped = false;
// In milliseconds. Atomic, because worker threads read it in fetch while another thread may be
// setting it.
std::atomic<int> networkTimeout{10000};

// One request on the calling (worker) thread; empty on failure or timeout.
std::optional<QByteArray> fetch(const QUrl &url)
{
    // The manager belongs to the calling thread, and the local event loop below serves it, so a
    // worker needs no loop of its own.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // The answer must come from the network, as a cached copy would prove nothing about
    // reachability. Redirects may not lead from https down to http.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(networkTimeout);
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers a stalled connection; this timer also ends one that keeps
    // trickling. With the default of 10000 the limit is 11000 ms. abort() makes the reply finish,
    // which quits the loop.
    QTimer::singleShot(networkTimeout + 1000, &loop, [reply] { reply->abort(); });
    // A reply that has already finished sends no further signal to quit the loop, so the loop is
    // entered only for a pending one.
    if (!reply->isFinished())
        loop.exec();
    std::optional<QByteArray> body;
    // An empty body still counts as a result here; callers that need content test for it
    // themselves.
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    delete reply;
    return body;
}

// Runs `work` on a thread of its own, then `done` on the main thread.
template <class Result>
void onWorker(std::function<Result()> work, std::function<void(Result)> done)
{
    // The thread is detached and outlives the caller's frame, so both functions must hold copies
    // of what they use. Objects of the main thread are touched in `done` only.
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        QMetaObject::invokeMethod(
            qApp, [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    }).detach();
}

// Makes a window that deletes itself on closing and hands its browser back through browserOut.
// After a modal run the caller must not use the bare pointer, as the window may be gone.
QDialog *webWindow(const QString &identifier, const QSize &size, MVTipsBrowser **browserOut)
{
    auto *window = new QDialog;
    window->setObjectName(identifier);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new MVTipsBrowser(window);
    layout->addWidget(browser);
    *browserOut = browser;
    // Closing ends the window's modal run.
    QObject::connect(window, &QDialog::finished, window, [window] {
        // Only this window's own session is stopped; one that belongs to another window goes on.
        if (cocoa::Application::modalWindow() == window)
            cocoa::Application::stopModal();
    });
    QObject::connect(browser, &MVTipsBrowser::handedToBrowser, window, [window] { window->close(); });
    return window;
}

} // namespace

bool MVAppDelegate::tipsOfferPoped() { return offerPoped; }

void MVAppDelegate::setTipsNetworkTimeout(int milliseconds) { networkTimeout = milliseconds; }

QUrl MVAppDelegate::tipsURLwithTimes(long times) const
{
    if (times < 0 || times == MVProductTipsManager::noTip)
        return QUrl();
    // The jump number is the count plus 5: an offer the user asks for passes 2 and so gets 7.
    const QString link = MVUpdateReserve::share()->productPageURLStringWitJump(times + 5);
    return link.isEmpty() ? QUrl() : QUrl(link);
}

void MVAppDelegate::popupTipsWindowAuto(bool automatic)
{
    if (MVProduct::isAppStore() || (automatic && offerPoped) || m_tipsAttemptRunning)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The version is part of the name, so a new version finds no file and fetches its own.
    m_tipsConfigFile = folder + QStringLiteral("/mv_special_offer_tips_")
                       + MVProduct::defaultProduct()->productVersion() + QStringLiteral(".xml");
    // Keeps a second attempt out while the workers run. Each path from here ends in
    // tipsAttemptEnded, unless the delegate is destroyed first.
    m_tipsAttemptRunning = true;
    if (QFileInfo::exists(m_tipsConfigFile)) {
        tipsConfigurationReady(automatic);
        return;
    }
    // Fetched once per version, as data, from an https address only.
    const QUrl address(Refreshbay::productSetting(MVProduct::isNorvale() ? QStringLiteral("SpecialOfferTipsURLNorvale")
                                                                          : QStringLiteral("SpecialOfferTipsURL"))
                           .toString());
    // A missing setting gives an address without a scheme and ends here too.
    if (address.scheme() != QLatin1String("https")) {
        tipsAttemptEnded();
        return;
    }
    const QString path = m_tipsConfigFile;
    QPointer<MVAppDelegate> self(this);
    onWorker<bool>(
        [address, path, folder] {
            // An empty answer is not written: a file that exists is taken as it is on the next
            // attempt, which would then never fetch again.
            const auto body = fetch(address);
            return body && !body->isEmpty() && QDir().mkpath(folder) && cocoa::writeFileAtomically(path, *body);
        },
        [self, automatic](bool written) {
            // The delegate may have been destroyed while the worker ran.
            if (!self)
                return;
            if (written)
                self->tipsConfigurationReady(automatic);
            else
                self->tipsAttemptEnded();
        });
}

void MVAppDelegate::tipsConfigurationReady(bool automatic)
{
    m_ptManager = MVProductTipsManager::loadFromXmlFile(m_tipsConfigFile);
    if (!m_ptManager || !m_ptManager->canTipWithToday(MVProduct::defaultProduct()->pID())) {
        tipsAttemptEnded();
        return;
    }
    // An automatic offer follows today's count, for which tipsURLwithTimes may return an empty
    // address; an offer the user asks for has the fixed count 2.
    const QUrl url = tipsURLwithTimes(automatic ? m_ptManager->tipTimesWithToday() : 2);
    if (url.isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        tipsAttemptEnded();
        return;
    }
    QPointer<MVAppDelegate> self(this);
    // This fetch only finds out whether the page answers. Its body is dropped and the browser
    // loads the page again, so no blank window appears when offline.
    onWorker<bool>([url] { return fetch(url).has_value(); },
                   [self, url, automatic](bool reachable) {
                       if (!self)
                           return;
                       // Ended before the window opens, because the modal run below returns only
                       // when the window is done.
                       self->tipsAttemptEnded();
                       // Another window may have come meanwhile.
                       if (reachable && !(automatic && offerPoped))
                           self->popupWindowOnMainThread(url);
                   });
}

void MVAppDelegate::popupWindowOnMainThread(const QUrl &url)
{
    MVTipsBrowser *browser = nullptr;
    QDialog *window = webWindow(QStringLiteral("popupTipsWindow"), QSize(380, 472), &browser);
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    window->setFixedSize(380, 472);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->loadPage(url);
    auto *close = new MVGeneralImageButton(window);
    close->setObjectName(QStringLiteral("closeSpecialOffer"));
    // 24 wide from x 352, which leaves 4 pixels to the right edge. The frameless window has no
    // close button of its own.
    close->setGeometry(380 - 28, 4, 24, 24);
    close->setBordered(false);
    close->setImage(cocoa::imageNamed(QStringLiteral("close_up")));
    close->setImageNormal(cocoa::imageNamed(QStringLiteral("close_up")));
    close->setImagePressed(cocoa::imageNamed(QStringLiteral("close_down")));
    close->setImageMouseEntered(cocoa::imageNamed(QStringLiteral("close_on")));
    close->awakeFromNib();
    // The browser fills the whole window, so the button has to lie above it.
    close->raise();
    connect(close, &cocoa::Button::action, this, [this] { closeSpecialOffer(); });
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    m_tipsWindow = window;
    // Set before the modal run, so that an automatic attempt arriving while the window stands is
    // already refused.
    offerPoped = true;
    cocoa::Application::runModalForWindow(window);
    if (m_tipsWindow)
        m_tipsWindow->close();
}

void MVAppDelegate::closeSpecialOffer()
{
    // Acts on whichever window is modal now. The pointer is taken first because it is still needed
    // after the session has stopped.
    if (QWidget *modal = cocoa::Application::modalWindow()) {
        cocoa::Application::stopModal();
        modal->close();
    }
}

void MVAppDelegate::showWebPage(const QUrl &url)
{
    QPointer<MVAppDelegate> self(this);
    // Queued, so the caller returns before the modal run begins and may be on another thread.
    QMetaObject::invokeMethod(
        qApp,
        [self, url] {
            if (self)
                self->showWebPageOnMainThread(url);
        },
        Qt::QueuedConnection);
}

void MVAppDelegate::showWebPageOnMainThread(const QUrl &url)
{
    MVTipsBrowser *browser = nullptr;
    QDialog *window = webWindow(QStringLiteral("webPageWindow"), QSize(1280, 800), &browser);
    window->setMinimumSize(800, 600);
    browser->loadPage(url);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // The window deletes itself on closing. The guarded pointer is then null, and only a window
    // whose session ended in another way is closed here.
    QPointer<QDialog> held(window);
    cocoa::Application::runModalForWindow(window);
    if (held)
        held->close();
}
