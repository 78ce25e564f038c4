#pragma once

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

// AFDate_FormatEx("pattern"); the numbered AFDate_Format(n) of older files
// reads as its pattern.
class QuillcalcDateFormat : public QuillcalcFormat {
public:
    // "mm/dd/yyyy".
    static QuillcalcDateFormat *GetInstance();

    virtual std::wstring GetDateFormat() const = 0;
    virtual void SetDateFormat(const std::wstring &pattern) = 0;
};

} // namespace nsQuillcalc
