#pragma once

#include <quillcalc/QuillcalcCalculate.h>

namespace nsQuillcalc {

// A calculation script of the user's own; its text is the script itself.
class QuillcalcCustomizedCalculate : public QuillcalcCalculate {
public:
    // An empty script.
    static QuillcalcCustomizedCalculate *GetInstance();

    virtual std::wstring GetCalculateScript() const = 0;
    virtual void SetCalculateScript(const std::wstring &script) = 0;
};

} // namespace nsQuillcalc
