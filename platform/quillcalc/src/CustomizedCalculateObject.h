/*
 * Holds a calculation script verbatim: the string set is returned unchanged both as the custom
 * script and as the script text, with no parsing or check.
 */
#pragma once

#include <quillcalc/QuillcalcCustomizedCalculate.h>

namespace nsQuillcalc {

class CustomizedCalculateObject final : public QuillcalcCustomizedCalculate {
public:
    Type GetType() const override { return TypeCalculate; }
    std::wstring GetJavaScript() const override { return m_script; }
    CalculateType GetCalculateType() const override { return CalculateCustomized; }
    std::wstring GetCalculateScript() const override { return m_script; }
    void SetCalculateScript(const std::wstring &script) override { m_script = script; }

private:
    std::wstring m_script;
};

} // namespace nsQuillcalc
