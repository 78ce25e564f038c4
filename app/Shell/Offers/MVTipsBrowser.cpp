/*
 * Fetches a page over the network, shows it as rich text and passes links and PDFs to the desktop.
 * loadPage() sets the page address, clears the image set and starts the request; replyFinished()
 * hands the body to setHtml(). The document then asks loadResource() for pictures, which answers
 * with nothing and starts a download that adds the picture when it arrives. m_reply and
 * m_pageGeneration mark the current page, so late replies for an earlier one are dropped.
 */
#include "MVTipsBrowser.h"

#include "workspace/Workspace.h"

#include <QDebug>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>

namespace {
// A picture larger than this is not an offer's picture.
constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;

bool isWebURL(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}
} // namespace

MVTipsBrowser::MVTipsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("MVWebView"));
    // With link opening off, QTextBrowser emits anchorClicked and keeps its page, so the handler
    // below decides where the link goes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameShape(QFrame::NoFrame);
    m_network = new QNetworkAccessManager(this);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // A relative link needs the page address to become absolute. Other schemes are not opened,
        // yet the signal still goes out.
        const QUrl target = m_pageURL.resolved(link);
        if (isWebURL(target))
            cocoa::Workspace::sharedWorkspace().openURL(target);
        emit handedToBrowser(target);
    });
}

void MVTipsBrowser::loadPage(const QUrl &url)
{
    // m_reply is a QPointer, so it is already null here once an earlier reply has been deleted.
    if (m_reply)
        m_reply->abort();
    m_pageURL = url;
    m_requestedImages.clear();
    ++m_pageGeneration;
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
    // A failed load leaves the earlier content in place.
    if (ok)
        setHtml(QString::fromUtf8(reply->readAll()));
    emit pageLoaded(ok);
}

QVariant MVTipsBrowser::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return {};
    // Only the network serves this view: never a local file named by a page.
    const QUrl target = m_pageURL.resolved(name);
    if (isWebURL(target) && !m_requestedImages.contains(target)) {
        // The document may ask for the same picture again; the set limits an address to one
        // download per page, even if that download fails.
        m_requestedImages.insert(target);
        fetchImage(name, target);
    }
    return {};
}

void MVTipsBrowser::fetchImage(const QUrl &name, const QUrl &target)
{
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->get(request);
    const int generation = m_pageGeneration;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 when the length is unknown, so the received count is checked too; an
        // announced 9 MiB stops at the first report.
        if (received > kMaxImageBytes || total > kMaxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, generation] {
        reply->deleteLater();
        if (generation != m_pageGeneration || reply->error() != QNetworkReply::NoError)
            return;
        const QImage image = QImage::fromData(reply->readAll());
        if (image.isNull())
            return;
        // Stored under the name the document asked for, not the resolved address, so that its next
        // lookup finds the picture.
        document()->addResource(QTextDocument::ImageResource, name, image);
        // The layout measured the picture as missing: lay the page out again.
        document()->markContentsDirty(0, document()->characterCount());
    });
}

#include "moc_MVTipsBrowser.cpp"
