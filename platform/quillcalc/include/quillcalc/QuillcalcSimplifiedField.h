#pragma once

#include <quillcalc/QuillcalcCalculate.h>

namespace nsQuillcalc {

// Simplified field notation: the expression rides in a BVCALC comment and
// the field list in a comment of its own; the code after them computes the
// expression, every field name of it a getField term.
class QuillcalcSimplifiedField : public QuillcalcCalculate {
public:
    // No fields, an empty expression.
    static QuillcalcSimplifiedField *GetInstance();

    // Appends the field names, in order, to `fields`.
    virtual void GetFields(FieldList &fields) const = 0;
    virtual void SetFields(const FieldList &fields) = 0;
    virtual std::wstring GetExpression() const = 0;
    virtual void SetExpression(const std::wstring &expression) = 0;
};

} // namespace nsQuillcalc
