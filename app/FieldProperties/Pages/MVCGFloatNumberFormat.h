#pragma once
// Filters typing in the numeric boxes of the property pages: an edit may
// insert decimal digits, or a single "." while the text holds no other
// point; deletions always pass. A refused edit leaves the error "不是数字".
//
// Boxes check typing through the validator, which sees only the proposed
// text: the edit is found by comparing it with the last text that passed,
// as MVNumberFormatter does.

#include "controls/NumberFormatter.h"

class MVCGFloatNumberFormat : public cocoa::NumberFormatter {
public:
    MVCGFloatNumberFormat();

    bool isPartialStringValid(const QString &partial) const override;
    // The edit inserted partial[originalLocation, proposedLocation).
    bool isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        const QString &partial, int proposedLocation, const QString &original, int originalLocation,
        QString *errorDescription) const;
    // Whether a point may go in: the proposed text holds fewer than two.
    static bool canEnterPoint(const QString &proposed);

    QString lastErrorDescription() const { return m_lastError; }

private:
    mutable QString m_original;
    mutable QString m_lastError;
};
