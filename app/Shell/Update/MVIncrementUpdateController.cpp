/*
 * Drives the update checks at launch and on request. Both paths set the feed, download the What's
 * New text if there is a service address, and then reach startAppcastCheck whether or not the
 * download worked. The click flag travels alongside: it makes the check visible here and is used
 * up when the appcast item is chosen. The rest stores the user's update preferences and counts
 * failed installs, which later decide between an incremental package and the full installer.
 */
#include "MVIncrementUpdateController.h"

#include "application/ApplicationNotifications.h"
#include "MVCastAddressManager.h"
#include "MVFullAmoutUpdateController.h"
#include "upswell/MVUpdater.h"
#include "upswell/MVUpswellNotifications.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

namespace {

constexpr int kWhatsNewTimeoutMs = 30000;
const QString kUpdateFailedCount = QStringLiteral("MVUpdateInstalFailedCount");

cocoa::UserDefaults &updateDefaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

QUrl feedUrl(const QString &address)
{
    return address.isEmpty() ? QUrl() : QUrl(address);
}

} // namespace

// Process-wide, as the program keeps them.
bool MVIncrementUpdateController::s_clickUpdateFlag = false;
// Outlives a single check: a failed download leaves the note of an earlier one in place.
QString MVIncrementUpdateController::s_releaseNote;

MVIncrementUpdateController *MVIncrementUpdateController::shareUpdateController()
{
    // Never released: it answers the updaters until the process ends.
    static MVIncrementUpdateController *instance = new MVIncrementUpdateController;
    return instance;
}

MVIncrementUpdateController::MVIncrementUpdateController()
    : m_network(new QNetworkAccessManager(this))
    , m_full(std::make_unique<MVFullAmoutUpdateController>())
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // The updaters call back into this object and m_full, so both must last as long as the
    // updaters do; the shared instance is never deleted for that reason.
    MVUpdater::sharedUpdater()->setDelegate(this);
    MVUpdater::sharedFullInstallerUpdater()->setDelegate(m_full.get());
    auto &center = cocoa::NotificationCenter::defaultCenter();
    center.addObserver(this, cocoa::NSApplicationDidFinishLaunchingNotification,
                       [this](const cocoa::Notification &) { applicationDidFinishLaunching(); });
    center.addObserver(this, MVInstallerFailedNotification,
                       [this](const cocoa::Notification &) { incrementUpdateInstallerFailed(); });
    center.addObserver(this, MVAllowAutomaticallyUpdateNotification,
                       [this](const cocoa::Notification &) { incrementUpdateAllowAutoUpdate(); });
    center.addObserver(this, MVDownloadFailedNotification,
                       [this](const cocoa::Notification &) { incrementUpdateDownloadFailed(); });
    center.addObserver(this, MVUpdateAlertChoiceNotification,
                       [this](const cocoa::Notification &) { incrementUpdateAlterChoice(); });
    s_clickUpdateFlag = false;
    m_showUpdateAlterFlag = true;
    m_isOCRUpdate = false;
}

MVIncrementUpdateController::~MVIncrementUpdateController()
{
    // The handlers registered in the constructor capture this object, so they have to go before it
    // does.
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

bool MVIncrementUpdateController::clickUpdateFlag()
{
    return s_clickUpdateFlag;
}

QString MVIncrementUpdateController::releaseNote()
{
    return s_releaseNote;
}

// Keeps the address up to and including "version=", drops the rest and appends the program's short
// version: "a?version=1.0&b=2" becomes "a?version=3.1" for 3.1. Without the marker it answers a
// null string, and callers then skip the download.
QString MVIncrementUpdateController::serviceAddress() const
{
    const QString hvr = MVUpdater::updateHVRUrl();
    const QString marker = QStringLiteral("version=");
    const qsizetype at = hvr.indexOf(marker);
    if (at < 0)
        return QString();
    const auto bundle = MVUpdater::sharedUpdater()->hostBundle();
    const QString version = bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString() : QString();
    return QStringLiteral("%1%2").arg(hvr.left(at + marker.size()), version);
}

// In seconds: 7 days, 30 days or, for "Daily", an unset value or any other text, one day.
qint64 MVIncrementUpdateController::getUpdateInterval() const
{
    const QString every = updateDefaults().stringForKey(QStringLiteral("updateEvery"));
    if (every == QLatin1String("Weekly"))
        return 604800;
    if (every == QLatin1String("Monthly"))
        return 2592000;
    return 86400;
}

void MVIncrementUpdateController::applicationDidFinishLaunching()
{
    MVUpdater::sharedUpdater()->setFeedURL(feedUrl(MVCastAddressManager::share()->castFileURL()));
    const QString service = serviceAddress();
    // The full installer's feed is set only here, ahead of the returns below, because a later
    // handover needs it even when automatic checks are off.
    MVUpdater::sharedFullInstallerUpdater()->setFeedURL(feedUrl(service));
    // The value 1 turns off the check at launch; schekUpdateModechanged writes it.
    if (updateDefaults().integerForKey(QStringLiteral("updateMode")) == 1)
        return;
    const std::optional<QDateTime> last = MVUpdater::sharedUpdater()->lastUpdateCheckDate();
    const QDateTime now = m_clock();
    // With a weekly interval, a check 6 days ago (518400 s) stops here, and one exactly 7 days ago
    // does not. A program that has never checked goes on.
    if (last && last->secsTo(now) < getUpdateInterval())
        return;
    if (service.isEmpty())
        startAppcastCheck();
    else
        fetchAppcastFromURL(QUrl(service));
}

void MVIncrementUpdateController::clickIncrementUpdate()
{
    s_clickUpdateFlag = true;
    // The OCR mode stays on after clickOCRUpdate, so it must be cleared or the check would look
    // for OCR items only.
    m_isOCRUpdate = false;
    MVUpdater::sharedUpdater()->setFeedURL(feedUrl(MVCastAddressManager::share()->castFileURL()));
    const QString service = serviceAddress();
    if (service.isEmpty())
        startAppcastCheck();
    else
        fetchAppcastFromURL(QUrl(service));
}

void MVIncrementUpdateController::clickOCRUpdate()
{
    // Set before the check starts, since choosing the item and comparing versions both depend on
    // it. No What's New text is fetched on this path.
    m_isOCRUpdate = true;
    MVUpdater::sharedUpdater()->setFeedURL(feedUrl(MVCastAddressManager::share()->OCRCastFileURL()));
    MVUpdater::sharedUpdater()->checkForUpdates(nullptr);
}

void MVIncrementUpdateController::fetchAppcastFromURL(const QUrl &url)
{
    // Disconnecting must come before the abort: abort emits finished, and the old handler would
    // then start a check of its own.
    if (m_connection) {
        // A new download replaces one still running; the old one starts no check.
        m_connection->disconnect(this);
        m_connection->abort();
        m_connection->deleteLater();
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kWhatsNewTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Follows redirects that are not less safe: https never continues over http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The buffer is shared by successive downloads, so bytes of a replaced one must not stay in
    // front of the new data.
    m_incrementalData.clear();
    QNetworkReply *reply = m_network->get(request);
    m_connection = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { m_incrementalData += reply->readAll(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_incrementalData += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply without an HTTP status gives 0 here and counts as failed.
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        // Cleared before the handlers run: a download started from whatsNewFinished must not abort
        // this finished reply. The reply is still emitting its signal, hence the deferred delete.
        m_connection = nullptr;
        reply->deleteLater();
        ok ? connectionDidFinishLoading() : connectionDidFailWithError();
    });
}

void MVIncrementUpdateController::connectionDidFinishLoading()
{
    // Collects texts by element name, in document order across all items, so "Version" and "Text"
    // become two lists that createHTMLString pairs by position.
    QXmlStreamReader reader(m_incrementalData);
    QMap<QString, QStringList> whatsNew;
    bool found = false;
    // The walk: /Respone/WhatNews/Item, every child element of each item.
    if (reader.readNextStartElement() && reader.name() == QLatin1String("Respone")) {
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("WhatNews")) {
                reader.skipCurrentElement();
                continue;
            }
            while (reader.readNextStartElement()) {
                if (reader.name() != QLatin1String("Item")) {
                    reader.skipCurrentElement();
                    continue;
                }
                found = true;
                while (reader.readNextStartElement()) {
                    const QString name = reader.name().toString();
                    whatsNew[name] << reader.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            }
        }
    }
    // Reads on to the end so that damage after the last item also shows up as an error; the loop
    // ends at an error too.
    while (!reader.atEnd())
        reader.readNext();
    // Malformed XML, or XML without an item, leaves the earlier note as it is.
    if (!reader.hasError() && found)
        s_releaseNote = createHTMLString(whatsNew);
    startAppcastCheck();
}

void MVIncrementUpdateController::connectionDidFailWithError()
{
    startAppcastCheck();
}

void MVIncrementUpdateController::startAppcastCheck()
{
    // The flag is only read here; bestValidUpdateInAppcastForUpdater clears it once the appcast
    // has arrived.
    if (s_clickUpdateFlag)
        MVUpdater::sharedUpdater()->checkForUpdates(nullptr);
    else
        MVUpdater::sharedUpdater()->checkForUpdatesInBackground();
    emit whatsNewFinished();
}

// Builds a heading and a bullet list per version, splitting the text at ";": version "3.1" with
// "Faster;Smaller" gives one heading and two bullets. A version without text gets a single empty
// bullet.
QString MVIncrementUpdateController::createHTMLString(const QMap<QString, QStringList> &whatsNew)
{
    const QStringList versions = whatsNew.value(QStringLiteral("Version"));
    const QStringList texts = whatsNew.value(QStringLiteral("Text"));
    QString html = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>");
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const QString text = i < texts.size() ? texts.at(i) : QString();
        // What came from the service is text, never markup.
        html += QStringLiteral("<h3>Version: %1<br>What's new:</h3>").arg(versions.at(i).toHtmlEscaped());
        html += QStringLiteral("<ul>");
        for (const QString &point : text.split(QLatin1Char(';')))
            html += QStringLiteral("<li>%1</li>").arg(point.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

void MVIncrementUpdateController::schekUpdateModechanged(int selectedRow)
{
    // Inverted on purpose of the stored meaning: row 0 stores "1", which stops the check at
    // launch, and any other row stores "0".
    updateDefaults().setStringForKey(QString::number(!(selectedRow != 0)), QStringLiteral("updateMode"));
    updateDefaults().synchronize();
}

void MVIncrementUpdateController::popUpdateEverychanged(int selectedIndex)
{
    // Any index other than 0 and 2 stores "Weekly", whereas getUpdateInterval treats a missing
    // setting as daily.
    updateDefaults().setStringForKey(selectedIndex == 0   ? QStringLiteral("Daily")
                               : selectedIndex == 2 ? QStringLiteral("Monthly")
                                                    : QStringLiteral("Weekly"),
                               QStringLiteral("updateEvery"));
    updateDefaults().synchronize();
}

void MVIncrementUpdateController::incrementUpdateInstallerFailed()
{
    // Failed OCR installs do not count, as the total decides only how the program itself is
    // updated.
    if (m_isOCRUpdate)
        return;
    updateDefaults().setIntegerForKey(updateDefaults().integerForKey(kUpdateFailedCount) + 1, kUpdateFailedCount);
    updateDefaults().synchronize();
}

#include "moc_MVIncrementUpdateController.cpp"
