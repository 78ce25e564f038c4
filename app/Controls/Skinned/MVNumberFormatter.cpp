/*
 * Works out what an edit inserted by comparing the proposed text with the last accepted one, then
 * checks just those characters. Accepted text becomes the base for the next comparison, so the
 * order of calls matters even though the method is const.
 */
#include "MVNumberFormatter.h"

bool MVNumberFormatter::isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
    const QString &partial, int proposedLocation, const QString &, int originalLocation, QString *errorDescription) const
{
    // A pure deletion gives equal locations: "123" to "13" has prefix 1 and suffix 1, so both are
    // 1.
    if (proposedLocation <= originalLocation)
        return true;
    const QString inserted = partial.mid(originalLocation, proposedLocation - originalLocation);
    for (const QChar c : inserted) {
        if (!c.isDigit()) {
            if (errorDescription)
                *errorDescription = QStringLiteral("不是数字");
            return false;
        }
    }
    return true;
}

bool MVNumberFormatter::isPartialStringValid(const QString &partial) const
{
    // The edit is what lies between the common start and the common end of
    // the last accepted text and the proposed one.
    const qsizetype shorter = qMin(partial.size(), m_original.size());
    qsizetype prefix = 0;
    while (prefix < shorter && partial.at(prefix) == m_original.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // Stopping at the prefix keeps repeated characters from counting twice: "11" to "111" gives
    // prefix 2 and suffix 0.
    while (suffix < shorter - prefix
           && partial.at(partial.size() - 1 - suffix) == m_original.at(m_original.size() - 1 - suffix))
        ++suffix;
    QString error;
    const bool valid = isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        partial, int(partial.size() - suffix), m_original, int(prefix), &error);
    m_lastError = valid ? QString() : error;
    if (valid)
        m_original = partial;
    return valid;
}
