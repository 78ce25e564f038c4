#pragma once
// A formatter that lets only digits be typed: the characters an edit inserts
// must all be decimal digits; deletions always pass. A refused edit leaves
// the error "不是数字" for the caller.
//
// Fields check typing through the formatter's validator, which sees only
// the proposed text: the original text and the two insertion points are
// found by comparing it with the last text that passed.

#include "controls/NumberFormatter.h"

class MVNumberFormatter : public cocoa::NumberFormatter {
public:
    bool isPartialStringValid(const QString &partial) const override;
    // The full check: the edit inserted partial[originalLocation,
    // proposedLocation). Sets `errorDescription` (when given) on refusal.
    bool isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        const QString &partial, int proposedLocation, const QString &original, int originalLocation,
        QString *errorDescription) const;

    // The description of the last refusal; null after an accepted edit.
    QString lastErrorDescription() const { return m_lastError; }

private:
    mutable QString m_original;
    mutable QString m_lastError;
};
