/*
 * Common base of the calculation scripts, which adds a query for the kind of calculation.
 */
#pragma once

#include <quillcalc/Quillcalc.h>

namespace nsQuillcalc {

class QuillcalcCalculate : public Quillcalc {
public:
    enum CalculateType : std::uint32_t { CalculateEvaluate = 0, CalculateSimplifiedField = 1, CalculateCustomized = 2 };

    virtual CalculateType GetCalculateType() const = 0;
};

} // namespace nsQuillcalc
