/*
 * Fetches a feed, picks an item, compares its version with the host's and offers it in a window.
 * check() starts the request and returns; feedFinished() parses the reply by feed kind and leads
 * to offer(), an alert or fail(), and finish() ends each check. m_reply marks a check in flight,
 * and m_requested tells whether the user asked for it, which decides about alerts and skipped
 * versions. The user's answer reaches choose() later, after the check has ended.
 */
#include "MVUpdater.h"

#include "MVUpdateWindow.h"
#include "MVUpswellNotifications.h"
#include "notifications/NotificationCenter.h"
#include "refreshbay/Refreshbay.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int kFeedTimeoutMs = 30000;
const QString kSkippedVersionKey = QStringLiteral("MVSkippedVersion");

// Dotted numbers by value, other parts as text: "1.10" is newer than "1.9".
class NumericVersionComparator : public MVVersionComparison {
public:
    int compareVersionToVersion(const QString &a, const QString &b) override
    {
        const QStringList pa = a.split(QLatin1Char('.'));
        const QStringList pb = b.split(QLatin1Char('.'));
        for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
            // Missing parts count as "0", so "1.2" equals "1.2.0". An empty version is one empty
            // text part, which sorts before any number.
            const QString x = pa.value(i, QStringLiteral("0"));
            const QString y = pb.value(i, QStringLiteral("0"));
            bool okX = false, okY = false;
            const qlonglong nx = x.toLongLong(&okX);
            const qlonglong ny = y.toLongLong(&okY);
            const int c = okX && okY ? (nx < ny ? -1 : nx > ny) : QString::compare(x, y);
            // QString::compare() may return any magnitude; callers get exactly -1, 0 or 1.
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
        return 0;
    }
};

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest feedRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kFeedTimeoutMs);
    // A cached feed could hide a new release, so the reply is neither read from a cache nor saved
    // to one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // An https feed never continues over http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace

std::shared_ptr<MVAppcastItem> MVUpdaterDelegate::bestValidUpdateInAppcastForUpdater(const MVAppcast &appcast,
                                                                                    MVUpdater *updater)
{
    // A delegate that does not override this gets the same choice as having no delegate.
    return updater->defaultBestValidUpdate(appcast);
}

MVUpdater::MVUpdater(FeedKind kind, const QString &defaultsPrefix, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_defaultsPrefix(defaultsPrefix)
    , m_network(new QNetworkAccessManager(this))
{
}

MVUpdater::~MVUpdater()
{
    // Neither window has a parent that would delete it.
    delete m_window;
    delete m_alert;
}

MVUpdater *MVUpdater::sharedUpdater()
{
    // Kept for the life of the process, as the framework's own is.
    static MVUpdater *instance = new MVUpdater(AppcastFeed, QStringLiteral("MV"));
    return instance;
}

MVUpdater *MVUpdater::sharedFullInstallerUpdater()
{
    static MVUpdater *instance = new MVUpdater(ServiceDocumentFeed, QStringLiteral("MVFullInstaller"));
    return instance;
}

QString MVUpdater::updateHVRUrl()
{
    return Refreshbay::productSetting(Refreshbay::UpdateHVRUrlKey).toString();
}

std::shared_ptr<cocoa::Bundle> MVUpdater::hostBundle() const
{
    return m_hostBundle ? m_hostBundle : cocoa::Bundle::mainBundle();
}

QVariant MVUpdater::hostInfo(const QString &key) const
{
    const auto bundle = hostBundle();
    // Without a bundle the value is invalid, and hostVersion() becomes an empty string.
    return bundle ? bundle->objectForInfoDictionaryKey(key) : QVariant();
}

QString MVUpdater::hostVersion() const
{
    // Each feed kind carries its own sort of version number, so the host's side of the comparison
    // must come from the matching key.
    return hostInfo(m_kind == AppcastFeed ? QStringLiteral("MVBundleVersion")
                                          : QStringLiteral("CFBundleShortVersionString"))
        .toString();
}

std::optional<QDateTime> MVUpdater::lastUpdateCheckDate() const
{
    const QVariant stored = cocoa::UserDefaults::standardUserDefaults().objectForKey(lastCheckDateKey());
    const QDateTime date = stored.toDateTime();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void MVUpdater::checkForUpdates(QObject *)
{
    check(true);
}

void MVUpdater::checkForUpdatesInBackground()
{
    check(false);
}

void MVUpdater::check(bool requested)
{
    // One check at a time; a second one while the feed loads is dropped.
    if (m_reply)
        return;
    // Set only past the guard above, so a dropped call cannot change the mode of the check in
    // flight.
    m_requested = requested;
    // Without a usable address checkFinished() is emitted before check() returns, so connect to it
    // first. No failure notification is posted on this path.
    if (!isWebUrl(m_feedURL)) {
        if (requested)
            showAlert(QStringLiteral("Update Error!"),
                      QStringLiteral("Updates cannot be checked: no update address is set."));
        finish();
        return;
    }
    m_reply = m_network->get(feedRequest(m_feedURL));
    connect(m_reply, &QNetworkReply::finished, this, &MVUpdater::feedFinished);
}

void MVUpdater::feedFinished()
{
    QNetworkReply *reply = m_reply;
    // Cleared first, so a slot on checkFinished() can start the next check at once. The reply is
    // still emitting its signal, hence deleteLater().
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and fails too.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        fail(reply->errorString());
        return;
    }
    QString error;
    const QByteArray body = reply->readAll();
    const std::optional<MVAppcast> appcast
        = m_kind == AppcastFeed ? MVAppcast::fromRSS(body, &error) : MVAppcast::fromServiceDocument(body, &error);
    if (!appcast) {
        fail(error);
        return;
    }
    // Recorded only once the feed has been parsed; a failed check leaves the earlier date in
    // place.
    cocoa::UserDefaults::standardUserDefaults().setObjectForKey(QDateTime::currentDateTimeUtc(), lastCheckDateKey());

    std::shared_ptr<MVAppcastItem> item = m_delegate ? m_delegate->bestValidUpdateInAppcastForUpdater(*appcast, this)
                                                     : defaultBestValidUpdate(*appcast);
    // Only a strictly newer item is offered: host "1.1" against "1.2" gives -1 and an offer, "1.2"
    // against "1.2" gives 0 and none. The chosen item is compared even when the delegate picked
    // it.
    if (item && comparator()->compareVersionToVersion(hostVersion(), item->versionString()) < 0) {
        offer(item);
    } else {
        // The delegate is told in background checks as well; its answer only matters for the alert
        // of a requested one.
        const bool say = m_delegate ? m_delegate->updaterDidNotFindUpdate(this) : true;
        if (say && m_requested)
            showAlert(QStringLiteral("You're up to date!"),
                      QStringLiteral("%1 %2 is the newest version available.")
                          .arg(hostInfo(QStringLiteral("CFBundleName")).toString(),
                               hostInfo(QStringLiteral("CFBundleShortVersionString")).toString()));
    }
    // Has to come last, because item choice and alerts above read m_requested, which this clears.
    // It does not wait for the user's answer to an offer.
    finish();
}

void MVUpdater::fail(const QString &reason)
{
    // Posted for background checks too, which otherwise fail without a visible sign.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVDownloadFailedNotification, this,
                                                                     {{QStringLiteral("error"), reason}});
    if (m_requested)
        showAlert(QStringLiteral("Update Error!"),
                  QStringLiteral("An error occurred while retrieving the update information. Please try again later.\n%1")
                      .arg(reason));
    finish();
}

void MVUpdater::finish()
{
    // Reset before the signal; a slot that starts a requested check would otherwise have its flag
    // wiped.
    m_requested = false;
    emit checkFinished();
}

MVVersionComparison *MVUpdater::comparator()
{
    // The delegate is asked each time and keeps ownership of its comparator; the built-in one is
    // made on first need.
    if (MVVersionComparison *own = m_delegate ? m_delegate->versionComparatorForUpdater(this) : nullptr)
        return own;
    if (!m_ownComparator)
        m_ownComparator = std::make_unique<NumericVersionComparator>();
    return m_ownComparator.get();
}

std::shared_ptr<MVAppcastItem> MVUpdater::defaultBestValidUpdate(const MVAppcast &appcast) const
{
    const QString skipped = cocoa::UserDefaults::standardUserDefaults().stringForKey(kSkippedVersionKey);
    // Feed order decides, not version order. With "1.3" skipped and a feed of 1.3 then 1.2, a
    // background check gets 1.2, while a requested one ignores the skip and gets 1.3.
    for (const auto &item : appcast.items()) {
        if (!m_requested && !skipped.isEmpty() && item->versionString() == skipped)
            continue;
        return item;
    }
    return nullptr;
}

void MVUpdater::offer(const std::shared_ptr<MVAppcastItem> &item)
{
    if (!m_window) {
        m_window = new MVUpdateWindow;
        // The window is kept after closing and reused for the next offer.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // An unanswered earlier offer is still connected with its own item; without this, one click
    // would act on both. The new lambda holds the item, which keeps it alive after the appcast is
    // gone.
    disconnect(m_window, &MVUpdateWindow::choiceMade, this, nullptr);
    connect(m_window, &MVUpdateWindow::choiceMade, this,
            [this, item](const QString &choice) { choose(item, choice); });
    m_window->showItem(hostInfo(QStringLiteral("CFBundleName")).toString(), item->displayVersionString(),
                       hostInfo(QStringLiteral("CFBundleShortVersionString")).toString());

    // Notes inside the feed win over a linked page, and nothing more is fetched.
    if (!item->itemDescription().isEmpty()) {
        m_window->setReleaseNotesHtml(item->itemDescription());
        return;
    }
    const QUrl notes = item->releaseNotesURL();
    if (!isWebUrl(notes))
        return;
    QNetworkReply *reply = m_network->get(feedRequest(notes));
    // The window may be gone when the notes arrive, so it is held weakly. A failed fetch just
    // leaves the notes empty.
    QPointer<MVUpdateWindow> window = m_window;
    connect(reply, &QNetworkReply::finished, this, [reply, window] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (window && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            window->setReleaseNotesHtml(QString::fromUtf8(reply->readAll()));
    });
}

void MVUpdater::choose(const std::shared_ptr<MVAppcastItem> &item, const QString &choice)
{
    // Each offer is answered once.
    if (m_window)
        disconnect(m_window, &MVUpdateWindow::choiceMade, this, nullptr);
    auto &center = cocoa::NotificationCenter::defaultCenter();
    const QVariantMap info{{QStringLiteral("choice"), choice}, {QStringLiteral("version"), item->versionString()}};
    if (choice == QLatin1String("download")) {
        if (m_delegate)
            m_delegate->updaterWillInstallUpdate(this, item);
        if (!cocoa::Workspace::sharedWorkspace().openURL(item->fileURL()))
            center.postNotificationName(MVInstallerFailedNotification, this,
                                        {{QStringLiteral("version"), item->versionString()}});
    } else if (choice == QLatin1String("skip")) {
        // Must be the same string defaultBestValidUpdate() compares, not the display version. One
        // version is remembered, so a new skip replaces the last; "later" stores nothing.
        cocoa::UserDefaults::standardUserDefaults().setStringForKey(item->versionString(), kSkippedVersionKey);
    }
    // Posted for every choice, after it has been acted on.
    center.postNotificationName(MVUpdateAlertChoiceNotification, this, info);
}

void MVUpdater::showAlert(const QString &title, const QString &text)
{
    // At most one alert exists; a new one replaces the old. It is not modal, so show() returns at
    // once and the check goes on to finish().
    delete m_alert;
    m_alert = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setModal(false);
    m_alert->show();
}
