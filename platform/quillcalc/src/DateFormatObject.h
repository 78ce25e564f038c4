/*
 * Keeps a date format as its pattern plus the inherited keystroke flag. The pattern is stored
 * unchecked, and the script text is built from both on each request, so a setter needs no further
 * step.
 */
#pragma once

#include "FormatObject.h"
#include "ScriptCall.h"

#include <quillcalc/QuillcalcDateFormat.h>

namespace nsQuillcalc {

class DateFormatObject final : public FormatObject<QuillcalcDateFormat, QuillcalcFormat::FormatDate> {
public:
    // AFDate_FormatEx, AFDate_KeystrokeEx, or the numbered AFDate_Format and
    // AFDate_Keystroke; null otherwise.
    static DateFormatObject *fromCall(const ScriptCall &call);

    std::wstring GetJavaScript() const override;
    std::wstring GetDateFormat() const override { return m_pattern; }
    void SetDateFormat(const std::wstring &pattern) override { m_pattern = pattern; }

private:
    std::wstring m_pattern = L"mm/dd/yyyy";
};

} // namespace nsQuillcalc
