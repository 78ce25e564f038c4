#pragma once
// Reading the service's answers: status, JSON body, error tag. Shared by the
// session, sign-in and the client; not part of the kit's interface.

#include "CKError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

class QNetworkReply;

namespace cloudkit {

struct CKAnswer {
    CKError error;
    QJsonObject json;
};

int replyStatus(QNetworkReply *reply);
// The error tag of an error body: the summary without its trailing "/...",
// else the chain of ".tag" names, else the OAuth "error" string.
QString errorTagOf(const QByteArray &body);
// Reads a finished reply (all of its body), logs endpoint, status and tag.
CKAnswer readAnswer(QNetworkReply *reply, const QString &endpoint);
// The error of a finished reply whose body was already consumed.
CKError errorOf(QNetworkReply *reply, const QString &endpoint, const QByteArray &errorBody);
// application/x-www-form-urlencoded, every reserved character escaped.
QByteArray formBody(const QUrlQuery &form);
// JSON fit for an HTTP header: every non-ASCII character as \uXXXX.
QByteArray headerJson(const QJsonObject &object);

} // namespace cloudkit
