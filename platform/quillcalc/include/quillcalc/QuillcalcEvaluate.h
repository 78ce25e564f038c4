#pragma once

#include <quillcalc/QuillcalcCalculate.h>

namespace nsQuillcalc {

// AFSimple_Calculate("SUM", new Array ("A", "B")): an operation over fields.
class QuillcalcEvaluate : public QuillcalcCalculate {
public:
    enum EvaluateType : std::uint32_t {
        EvaluateMinimum = 0,
        EvaluateSum = 1,
        EvaluateProduct = 2,
        EvaluateAverage = 3,
        EvaluateMaximum = 4
    };

    // The sum over no fields.
    static QuillcalcEvaluate *GetInstance();

    virtual std::uint32_t GetEvaluateType() const = 0;
    // An operation above 4 is ignored.
    virtual void SetEvaluateType(std::uint32_t operation) = 0;
    // Appends the field names, in order, to `fields`.
    virtual void GetFields(FieldList &fields) const = 0;
    virtual void SetFields(const FieldList &fields) = 0;
};

} // namespace nsQuillcalc
