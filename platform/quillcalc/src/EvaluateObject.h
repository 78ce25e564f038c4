/*
 * Keeps a calculation as an operation number and an ordered field list, from which the script text
 * is built on request. A parsed object starts with one reference, which the caller owns.
 */
#pragma once

#include "ScriptCall.h"

#include <quillcalc/QuillcalcEvaluate.h>

namespace nsQuillcalc {

class EvaluateObject final : public QuillcalcEvaluate {
public:
    // AFSimple_Calculate with an operation name and a field list; null otherwise.
    static EvaluateObject *fromCall(const ScriptCall &call);

    Type GetType() const override { return TypeCalculate; }
    std::wstring GetJavaScript() const override;
    CalculateType GetCalculateType() const override { return CalculateEvaluate; }
    std::uint32_t GetEvaluateType() const override { return m_operation; }
    void SetEvaluateType(std::uint32_t operation) override;
    void GetFields(FieldList &fields) const override;
    void SetFields(const FieldList &fields) override { m_fields = fields; }

private:
    // Stays below the number of operation names, because it indexes them when the text is written.
    std::uint32_t m_operation = EvaluateSum;
    FieldList m_fields;
};

} // namespace nsQuillcalc
