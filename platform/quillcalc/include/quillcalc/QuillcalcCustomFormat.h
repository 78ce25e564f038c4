#pragma once

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

// A format script of the user's own; its text is the script itself.
class QuillcalcCustomFormat : public QuillcalcFormat {
public:
    // An empty script.
    static QuillcalcCustomFormat *GetInstance();

    virtual std::wstring GetCustomScript() const = 0;
    virtual void SetCustomScript(const std::wstring &script) = 0;
};

} // namespace nsQuillcalc
