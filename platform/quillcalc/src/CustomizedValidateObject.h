/*
 * Holds a validation script verbatim: the string set is returned unchanged both as the custom
 * script and as the script text, with no parsing or check.
 */
#pragma once

#include <quillcalc/QuillcalcCustomizedValidate.h>

namespace nsQuillcalc {

class CustomizedValidateObject final : public QuillcalcCustomizedValidate {
public:
    Type GetType() const override { return TypeValidate; }
    std::wstring GetJavaScript() const override { return m_script; }
    ValidateType GetValidateType() const override { return ValidateCustomized; }
    std::wstring GetValidateScript() const override { return m_script; }
    void SetValidateScript(const std::wstring &script) override { m_script = script; }

private:
    std::wstring m_script;
};

} // namespace nsQuillcalc
