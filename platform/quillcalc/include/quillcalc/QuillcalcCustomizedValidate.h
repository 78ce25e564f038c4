#pragma once

#include <quillcalc/QuillcalcValidate.h>

namespace nsQuillcalc {

// A validation script of the user's own; its text is the script itself.
class QuillcalcCustomizedValidate : public QuillcalcValidate {
public:
    // An empty script.
    static QuillcalcCustomizedValidate *GetInstance();

    virtual std::wstring GetValidateScript() const = 0;
    virtual void SetValidateScript(const std::wstring &script) = 0;
};

} // namespace nsQuillcalc
