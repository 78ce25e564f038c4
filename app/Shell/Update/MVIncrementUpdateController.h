#pragma once
// Drives the update checks: automatically once launch has finished (when the
// settings allow), on request, and for the OCR module. Before a check of the
// program it fetches the service's what's-new document and turns it into the
// page an incremental update shows. As the updater's delegate it chooses the
// item that applies, or hands the check to the full installer.

#include "upswell/MVUpdaterDelegate.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class MVFullAmoutUpdateController;
class MVUpdater;
class QNetworkAccessManager;
class QNetworkReply;

class MVIncrementUpdateController : public QObject, public MVUpdaterDelegate, public MVVersionComparison {
    Q_OBJECT
public:
    // The one instance; the program makes it right after the application
    // object, which stands for "when the program is loaded".
    static MVIncrementUpdateController *shareUpdateController();
    ~MVIncrementUpdateController() override;

    void clickIncrementUpdate();
    void clickOCRUpdate();
    void applicationDidFinishLaunching();

    // Seconds between automatic checks, from "updateEvery".
    qint64 getUpdateInterval() const;
    void fetchAppcastFromURL(const QUrl &url);
    // The page of a what's-new dictionary (arrays "Version" and "Text").
    static QString createHTMLString(const QMap<QString, QStringList> &whatsNew);

    int compareVersionToVersion(const QString &versionA, const QString &versionB) override;
    static int compareVersionAlterToVersion(const QString &versionA, const QString &versionB);
    static QStringList splitVersionString(const QString &version);
    // 0 digit, 1 other, 2 ".".
    static int typeOfCharacter(QChar c);

    // The Preferences window's two update settings, with the same effect.
    void schekUpdateModechanged(int selectedRow);
    void popUpdateEverychanged(int selectedIndex);

    // Delegate of the update framework.
    std::shared_ptr<MVAppcastItem> bestValidUpdateInAppcastForUpdater(const MVAppcast &appcast,
                                                                     MVUpdater *updater) override;
    bool updaterDidNotFindUpdate(MVUpdater *updater) override;
    bool updaterShouldPromptForPermissionToCheckForUpdates(MVUpdater *updater) override;
    MVVersionComparison *versionComparatorForUpdater(MVUpdater *updater) override;
    void updaterWillInstallUpdate(MVUpdater *updater, const std::shared_ptr<MVAppcastItem> &item) override;
    void updaterWillRelaunchApplication(MVUpdater *updater) override;

    // Observers of the update framework's notifications.
    void incrementUpdateInstallerFailed();
    void incrementUpdateAllowAutoUpdate() {}
    void incrementUpdateDownloadFailed() {}
    void incrementUpdateAlterChoice() {}

    // The service address: the full installer's address cut after its
    // "version=" plus the program's short version; null without "version=".
    QString serviceAddress() const;

    QByteArray incrementalData() const { return m_incrementalData; }
    bool isOCRUpdate() const { return m_isOCRUpdate; }
    bool showUpdateAlterFlag() const { return m_showUpdateAlterFlag; }
    static bool clickUpdateFlag();
    static QString releaseNote();
    MVFullAmoutUpdateController *fullAmoutUpdateController() const { return m_full.get(); }

    // The clock the automatic check measures with (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // The what's-new download ended (either way) and the appcast check began.
    void whatsNewFinished();

private:
    MVIncrementUpdateController();
    void connectionDidFinishLoading();
    void connectionDidFailWithError();
    void startAppcastCheck();
    bool lowestVersionPasses(const MVAppcast &appcast, const QString &hostVersion) const;
    std::shared_ptr<MVAppcastItem> offeredItem(const std::shared_ptr<MVAppcastItem> &item) const;
    void handOver(bool shown);

    static bool s_clickUpdateFlag;
    static QString s_releaseNote;
    QByteArray m_incrementalData;
    bool m_isOCRUpdate = false;
    bool m_showUpdateAlterFlag = true;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_connection;
    std::unique_ptr<MVFullAmoutUpdateController> m_full;
    std::function<QDateTime()> m_clock;
};
