#include "MVTipsBrowser.h"

#include "Workspace.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

MVTipsBrowser::MVTipsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("MVWebView"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameShape(QFrame::NoFrame);
    m_network = new QNetworkAccessManager(this);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl target = m_pageURL.resolved(link);
        if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
            cocoa::Workspace::sharedWorkspace().openURL(target);
        emit handedToBrowser(target);
    });
}

void MVTipsBrowser::loadPage(const QUrl &url)
{
    if (m_reply)
        m_reply->abort();
    m_pageURL = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // A PDF is not shown here: it stops at its headers.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QString mime = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        qDebug().noquote() << QStringLiteral("Cloud URL: %1,\nMIME: %2\n").arg(reply->url().toString(), mime);
        if (mime.startsWith(QLatin1String("application/pdf"))) {
            const QUrl target = reply->url();
            reply->abort();
            cocoa::Workspace::sharedWorkspace().openURL(target);
            emit handedToBrowser(target);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void MVTipsBrowser::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (ok)
        setHtml(QString::fromUtf8(reply->readAll()));
    emit pageLoaded(ok);
}
