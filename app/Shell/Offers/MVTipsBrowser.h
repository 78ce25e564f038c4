#pragma once
// The web view of the special-offer and web-page windows: the page is
// fetched by the network access manager (never from a local cache) and
// shown as rich text. Links and PDF responses go to the desktop's browser;
// the view has no context menu. Pictures of the page arrive the same way
// and show once they are in.

#include <QPointer>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class MVTipsBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit MVTipsBrowser(QWidget *parent = nullptr);

    void loadPage(const QUrl &url);
    QUrl pageURL() const { return m_pageURL; }

signals:
    // A link or a PDF went to the browser: the window closes.
    void handedToBrowser(const QUrl &url);
    void pageLoaded(bool ok);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void replyFinished(QNetworkReply *reply);
    void fetchImage(const QUrl &name, const QUrl &target);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_pageURL;
    QSet<QUrl> m_requestedImages;
    int m_pageGeneration = 0;
};
