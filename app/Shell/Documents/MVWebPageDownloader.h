#pragma once
// The web-page sheets: an address sheet (an address or a local HTML file),
// then a download sheet while `curl` fetches the page into this user's
// private temporary folder on a thread of its own. The delegate gets the
// path of the page on the main thread.

#include "DocumentView/MVWindowController.h"

#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class MVWebPageDownloaderDelegate;
namespace cocoa {
class FilePanel;
}
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class MVWebPageDownloader : public MVWindowController {
    Q_OBJECT
public:
    MVWebPageDownloader();
    ~MVWebPageDownloader() override;

    static MVWebPageDownloader *sharedDownloader();

    // Shows the address sheet on the main window.
    void start();
    void goon();
    void cancel();
    void chooseLocalFile();
    void cancelDownload();
    static bool isLocalURL(const QUrl &url);
    void reset();

    // The download tool's arguments: http and https only, also on redirects;
    // the address can never be read as an option; an HTTP error fails.
    static QStringList curlArgumentsForAddressOutput(const QString &address, const QString &output);
    // The file name a download of that address gets ("page.html"; the host
    // followed by ".html" for an address without a path).
    static QString fileNameForAddress(const QString &address);

    MVWebPageDownloaderDelegate *wpdDelegate() const { return m_wpdDelegate; }
    void setWpdDelegate(MVWebPageDownloaderDelegate *delegate) { m_wpdDelegate = delegate; }
    QString downloadStatus() const { return m_downloadStatus; }
    bool isDownloading() const { return m_isDownloading; }
    QLineEdit *urlTextField() const { return m_urlTextField; }
    QDialog *addressSheet() const;
    QDialog *downloadWindow() const { return m_downloadWindow; }
    QLabel *downloadStatusLabel() const { return m_downloadStatusLabel; }

signals:
    void downloadStatusChanged(const QString &status);

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    struct Run;
    void startSheetDidEndReturnCode(int code);
    void startDownload();
    void setDownloadStatus(const QString &status);
    void downloadFinished(const std::shared_ptr<Run> &run, bool succeeded, const QString &path);
    static void threadDownloadWebpage(std::shared_ptr<Run> run);

    QLineEdit *m_urlTextField = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QDialog *m_downloadWindow = nullptr;
    QLabel *m_downloadStatusLabel = nullptr;
    QString m_downloadStatus;
    bool m_isDownloading = false;
    MVWebPageDownloaderDelegate *m_wpdDelegate = nullptr;
    std::shared_ptr<Run> m_run;
    std::unique_ptr<cocoa::FilePanel> m_localPanel;
};
