/*
 * Downloads a web address to a file, tests whether one answers, and checks the form of an e-mail
 * address. Both network functions start a request on a local manager and run a nested event loop
 * until the reply finishes, so they look synchronous to the caller. Other events, such as timers,
 * are still handled meanwhile, though user input is held back. The outcome is read from the reply
 * after the loop, before the reply is deleted.
 */
#include "MVUtils.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include "files/AtomicFile.h"

#include <QSaveFile>

namespace {

// Limits the time without progress, not the whole transfer: a slow download that keeps receiving
// data may run longer.
constexpr int kTransferTimeoutMs = 60000;

// Requires a host as well as the scheme, which refuses file addresses and relative ones.
bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    // Follows redirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace

bool MVUtils::downloadURLStringToFile(const QString &urlString, const QString &filePath)
{
    if (urlString.isEmpty() || filePath.isEmpty())
        return false;
    const QUrl url(urlString, QUrl::StrictMode);
    if (!isWebUrl(url))
        return false;

    // The content goes to a temporary file beside the target and replaces it
    // only when everything arrived: a failed transfer leaves the target as it was.
    QSaveFile out(filePath);
    if (!cocoa::openAtomically(out))
        return false;

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(requestFor(url));
    bool writeFailed = false;
    // Writes what has arrived so far, keeping memory use low for large files. The flag is set
    // before abort(), because abort() emits finished and may lead back here.
    auto drain = [&] {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty() && out.write(chunk) != chunk.size() && !writeFailed) {
            writeFailed = true;
            reply->abort();
        }
    };
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply is already finished, its signal has gone by and the loop would have nothing to
    // end it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Collects bytes that no readyRead delivered. After a failed write the content is incomplete
    // anyway.
    if (!writeFailed)
        drain();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is checked besides the error, so a reply without a 2xx status is not stored as
    // content.
    const bool ok = !writeFailed && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    delete reply;
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    return cocoa::commitAtomically(out);
}

bool MVUtils::testURLReachability(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(requestFor(url));
    // A response of any status is an answer; the body is not needed.
    bool answered = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // The answer must be noted before abort(), which turns the reply's error into a
        // cancellation. Stopping here saves fetching the body.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            answered = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Covers replies that finished before the loop started. A 404 sets an error but still carries
    // a status, so it counts as reachable.
    answered = answered || reply->error() == QNetworkReply::NoError
               || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    delete reply;
    return answered;
}

bool MVUtils::validateEmailAddressFormat(const QString &string)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    int matches = 0;
    for (auto it = pattern.globalMatch(string); it.hasNext(); it.next())
        ++matches;
    return matches == 1;
}
