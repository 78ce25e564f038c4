/*
 * Defines the kit's logging category and writes one info line per answer, without a blank for a
 * missing tag.
 */
#include "CKLog.h"

namespace cloudkit {

Q_LOGGING_CATEGORY(lcCloudkit, "qw.cloudkit")

void logAnswer(const QString &endpoint, int httpStatus, const QString &tag)
{
    if (tag.isEmpty())
        qCInfo(lcCloudkit).noquote() << endpoint << httpStatus;
    else
        qCInfo(lcCloudkit).noquote() << endpoint << httpStatus << tag;
}

} // namespace cloudkit
