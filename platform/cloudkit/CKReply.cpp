/*
 * Turns finished replies into errors or JSON, and encodes outgoing form bodies and header values.
 * readAnswer takes the whole body, has errorOf judge transport and status, and parses the JSON
 * only if no error was found. errorOf gets its tag from errorTagOf and writes the log line, so its
 * callers need not log the answer again.
 */
#include "CKReply.h"

#include "CKLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QStringList>

namespace cloudkit {

int replyStatus(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString errorTagOf(const QByteArray &body)
{
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    QString summary = o.value(QLatin1String("error_summary")).toString();
    if (!summary.isEmpty()) {
        QStringList parts = summary.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "path/not_found/..." splits into "path", "not_found" and "..."; dropping the dotted tail
        // leaves "path/not_found".
        while (!parts.isEmpty() && parts.last().startsWith(QLatin1Char('.')))
            parts.removeLast();
        return parts.join(QLatin1Char('/'));
    }
    const QJsonValue error = o.value(QLatin1String("error"));
    if (error.isString())
        return error.toString();
    QStringList chain;
    QJsonObject level = error.toObject();
    // Each tag names the member that holds the next level: a tag "path" whose member "path" has
    // the tag "not_found" gives "path/not_found". A missing member yields an empty object and ends
    // the walk.
    for (int depth = 0; depth < 8 && level.contains(QLatin1String(".tag")); ++depth) {
        const QString tag = level.value(QLatin1String(".tag")).toString();
        chain << tag;
        level = level.value(tag).toObject();
    }
    return chain.join(QLatin1Char('/'));
}

CKError errorOf(QNetworkReply *reply, const QString &endpoint, const QByteArray &errorBody)
{
    CKError e;
    e.endpoint = endpoint;
    e.httpStatus = replyStatus(reply);
    // A cancel by the user never gets here (its operation is dropped first):
    // an aborted reply is the transfer time-out.
    if (reply->error() == QNetworkReply::OperationCanceledError && e.httpStatus == 0) {
        e.kind = CKError::Network;
        e.detail = QStringLiteral("timed out");
    } else if (e.httpStatus >= 300) {
        // Redirects land here too, since the session's requests do not follow them: a 302 is a
        // refusal, not an answer.
        e.kind = CKError::Service;
        e.tag = errorTagOf(errorBody);
    } else if (reply->error() != QNetworkReply::NoError || e.httpStatus == 0) {
        // Covers a transfer cut after a good status: a 200 with a reply error is still a network
        // failure.
        e.kind = CKError::Network;
    }
    logAnswer(endpoint, e.httpStatus, e.tag);
    return e;
}

CKAnswer readAnswer(QNetworkReply *reply, const QString &endpoint)
{
    CKAnswer a;
    const QByteArray body = reply->readAll();
    a.error = errorOf(reply, endpoint, body);
    if (a.error.isError())
        return a;
    // Some calls answer a bare "null".
    if (body.trimmed() == "null")
        return a;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
    // An empty body is accepted and leaves the JSON object empty; an array or a bare value is not.
    if (!body.isEmpty() && (parse.error != QJsonParseError::NoError || !doc.isObject())) {
        a.error.kind = CKError::BadAnswer;
        a.error.endpoint = endpoint;
        a.error.httpStatus = replyStatus(reply);
        return a;
    }
    a.json = doc.object();
    return a;
}

QByteArray formBody(const QUrlQuery &form)
{
    QByteArray out;
    const auto items = form.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (!out.isEmpty())
            out += '&';
        // Escaping both sides keeps a "+" or "&" inside a token from being read as a space or a
        // separator.
        out += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return out;
}

QByteArray headerJson(const QJsonObject &object)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return out;
}

} // namespace cloudkit
