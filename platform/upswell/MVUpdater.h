#pragma once
// An updater: fetches its feed over HTTP(S) (no cache, 30 s, redirects only
// when not less safe), lets its delegate choose an item, and when the item is
// newer than the host shows the update window. Nothing is downloaded or run:
// Download opens the item's page in the browser.
//
// sharedUpdater() reads RSS appcasts (MVAppcast::fromRSS) and stands for the
// incremental update framework; sharedFullInstallerUpdater() reads the
// full-installer record of the service document and stands for the
// full-installer framework, whose service address is updateHVRUrl().
//
// A requested check (checkForUpdates) reports failures and "up to date" in a
// message window; a background check says nothing. A failed or unreadable
// feed stores nothing and posts MVDownloadFailedNotification.

#include "MVAppcast.h"
#include "MVUpdaterDelegate.h"

#include "bundle/Bundle.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

#include <QMessageBox>
class QNetworkAccessManager;
class QNetworkReply;
#include "MVUpdateWindow.h"

class MVUpdater : public QObject {
    Q_OBJECT
public:
    enum FeedKind { AppcastFeed, ServiceDocumentFeed };

    // `defaultsPrefix` names this updater's user defaults ("<prefix>LastCheckTime").
    MVUpdater(FeedKind kind, const QString &defaultsPrefix, QObject *parent = nullptr);
    ~MVUpdater() override;

    static MVUpdater *sharedUpdater();
    static MVUpdater *sharedFullInstallerUpdater();

    // The full-installer service address (product setting "updateHVRUrl").
    static QString updateHVRUrl();

    FeedKind feedKind() const { return m_kind; }
    void setDelegate(MVUpdaterDelegate *delegate) { m_delegate = delegate; }
    MVUpdaterDelegate *delegate() const { return m_delegate; }
    void setFeedURL(const QUrl &url) { m_feedURL = url; }
    QUrl feedURL() const { return m_feedURL; }

    // The bundle of the program being updated (its "CFBundleName",
    // "CFBundleShortVersionString", "CFBundleVersion", "MVBundleVersion");
    // the main bundle unless another is set.
    void setHostBundle(std::shared_ptr<cocoa::Bundle> bundle) { m_hostBundle = std::move(bundle); }
    std::shared_ptr<cocoa::Bundle> hostBundle() const;
    // The host version items are compared with: "MVBundleVersion" for the
    // appcast updater, "CFBundleShortVersionString" for the full installer.
    QString hostVersion() const;

    // A check the user asked for; `sender` is informational.
    void checkForUpdates(QObject *sender);
    void checkForUpdatesInBackground();
    bool isChecking() const { return m_reply != nullptr; }

    // When the last feed was read; none before the first.
    std::optional<QDateTime> lastUpdateCheckDate() const;
    QString lastCheckDateKey() const { return m_defaultsPrefix + QStringLiteral("LastCheckTime"); }

    // The updater's own choice: the first item that is not the skipped
    // version ("MVSkippedVersion", background checks only).
    std::shared_ptr<MVAppcastItem> defaultBestValidUpdate(const MVAppcast &appcast) const;

    // The update window while an item is offered, and the last message.
    MVUpdateWindow *updateWindow() const { return m_window; }
    QMessageBox *alert() const { return m_alert; }

signals:
    // Every check ends with this, whatever its outcome.
    void checkFinished();

private:
    void check(bool requested);
    void feedFinished();
    void fail(const QString &reason);
    void finish();
    void offer(const std::shared_ptr<MVAppcastItem> &item);
    void choose(const std::shared_ptr<MVAppcastItem> &item, const QString &choice);
    void showAlert(const QString &title, const QString &text);
    MVVersionComparison *comparator();

    FeedKind m_kind;
    QString m_defaultsPrefix;
    MVUpdaterDelegate *m_delegate = nullptr;
    QUrl m_feedURL;
    std::shared_ptr<cocoa::Bundle> m_hostBundle;
    QVariant hostInfo(const QString &key) const;
    bool m_requested = false;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    QPointer<MVUpdateWindow> m_window;
    QPointer<QMessageBox> m_alert;
    std::unique_ptr<MVVersionComparison> m_ownComparator;
};
