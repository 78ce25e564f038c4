/*
 * Sorts a failed request into the refusals callers tell apart and words it as one line of text.
 * The tests work on what was already stored in the error: the parts of the tag, the HTTP status
 * and the kind. Several accept a status as well as a tag, so they still hold when the body gave no
 * tag.
 */
#include "CKError.h"

#include <QStringList>

namespace cloudkit {

bool CKError::hasTag(const QString &part) const
{
    // Parts are compared whole and case-sensitively: "path/conflict/file" has "conflict" but not
    // "conf", and a name that itself contains a slash never matches.
    return tag.split(QLatin1Char('/'), Qt::SkipEmptyParts).contains(part);
}

bool CKError::isInsufficientSpace() const
{
    return hasTag(QStringLiteral("insufficient_space")) || httpStatus == 507;
}

bool CKError::isNameConflict() const
{
    return hasTag(QStringLiteral("conflict"));
}

bool CKError::isNoPermission() const
{
    return hasTag(QStringLiteral("no_write_permission")) || hasTag(QStringLiteral("no_permission"))
        || httpStatus == 403;
}

bool CKError::isTooLarge() const
{
    return hasTag(QStringLiteral("too_large")) || hasTag(QStringLiteral("payload_too_large"))
        || httpStatus == 413;
}

bool CKError::isSignedOut() const
{
    // A refused token refresh arrives as NotLinked, a refused request as Service with 401; both
    // mean signed out.
    return kind == NotLinked || (kind == Service && httpStatus == 401);
}

QString CKError::description() const
{
    QString text = endpoint.isEmpty() ? QStringLiteral("cloud") : endpoint;
    switch (kind) {
    case None:
        return text + QStringLiteral(": no error");
    case Network:
        text += QStringLiteral(": network failure");
        break;
    case Service:
        text += QStringLiteral(": HTTP %1").arg(httpStatus);
        if (!tag.isEmpty())
            text += QLatin1Char(' ') + tag;
        break;
    case BadAnswer:
        text += QStringLiteral(": unreadable answer");
        if (httpStatus)
            text += QStringLiteral(" (HTTP %1)").arg(httpStatus);
        break;
    case Cancelled:
        text += QStringLiteral(": cancelled");
        break;
    case LocalFile:
        text += QStringLiteral(": local file error");
        break;
    case NotLinked:
        text += QStringLiteral(": not signed in");
        break;
    case Settings:
        text += QStringLiteral(": settings incomplete");
        break;
    }
    if (!detail.isEmpty())
        text += QStringLiteral(" - ") + detail;
    return text;
}

} // namespace cloudkit
