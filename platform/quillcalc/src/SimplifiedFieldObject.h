#pragma once

#include <quillcalc/QuillcalcSimplifiedField.h>

namespace nsQuillcalc {

class SimplifiedFieldObject final : public QuillcalcSimplifiedField {
public:
    // A script that starts with the BVCALC comment and assigns event.value
    // after it; null otherwise. The field list comes from our comment, else
    // from the expression's names in order.
    static SimplifiedFieldObject *fromScript(const std::wstring &script);
    // The field names of an expression, each once, in order of appearance.
    static FieldList namesOf(const std::wstring &expression);

    Type GetType() const override { return TypeCalculate; }
    std::wstring GetJavaScript() const override;
    CalculateType GetCalculateType() const override { return CalculateSimplifiedField; }
    void GetFields(FieldList &fields) const override;
    void SetFields(const FieldList &fields) override { m_fields = fields; }
    std::wstring GetExpression() const override { return m_expression; }
    void SetExpression(const std::wstring &expression) override { m_expression = expression; }

private:
    FieldList m_fields;
    std::wstring m_expression;
};

} // namespace nsQuillcalc
