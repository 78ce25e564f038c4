#pragma once
// The kit's log lines name the endpoint, the HTTP status and the error tag;
// never a token, an address with a query, or a body.

#include <QLoggingCategory>
#include <QString>

namespace cloudkit {

Q_DECLARE_LOGGING_CATEGORY(lcCloudkit)

void logAnswer(const QString &endpoint, int httpStatus, const QString &tag);

} // namespace cloudkit
