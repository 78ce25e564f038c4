/*
 * Works out what one edit put into a numeric box by comparing the proposed text with the last
 * accepted one, then lets only decimal digits or a lone point through; because the accepted text
 * is remembered here, each box needs its own instance.
 */
#include "MVCGFloatNumberFormat.h"

MVCGFloatNumberFormat::MVCGFloatNumberFormat()
{
    // Whole numbers show without decimals; a typed point stays as typed.
    setPositiveFormat(QStringLiteral("0"));
}

bool MVCGFloatNumberFormat::canEnterPoint(const QString &proposed)
{
    return proposed.count(QLatin1Char('.')) < 2;
}

bool MVCGFloatNumberFormat::
    isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        const QString &partial, int proposedLocation, const QString &, int originalLocation,
        QString *errorDescription) const
{
    if (proposedLocation <= originalLocation)
        return true;
    const QString inserted = partial.mid(originalLocation, proposedLocation - originalLocation);
    bool valid = true;
    if (inserted == QLatin1String("."))
        valid = canEnterPoint(partial);
    else
        for (const QChar c : inserted)
            valid = valid && c.category() == QChar::Number_DecimalDigit;
    if (!valid && errorDescription)
        *errorDescription = QStringLiteral("不是数字");
    return valid;
}

bool MVCGFloatNumberFormat::isPartialStringValid(const QString &partial) const
{
    // The shared prefix and suffix frame the inserted part: from "12" to "1.2" both are 1, so the
    // new text from position 1 up to 2, the point, is checked.
    const qsizetype shorter = qMin(partial.size(), m_original.size());
    qsizetype prefix = 0;
    while (prefix < shorter && partial.at(prefix) == m_original.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && partial.at(partial.size() - 1 - suffix) == m_original.at(m_original.size() - 1 - suffix))
        ++suffix;
    QString error;
    const bool valid = isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        partial, int(partial.size() - suffix), m_original, int(prefix), &error);
    m_lastError = valid ? QString() : error;
    // A refused text is not remembered, so the next edit is still compared with the last accepted
    // one.
    if (valid)
        m_original = partial;
    return valid;
}
