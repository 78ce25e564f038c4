/*
 * Declares the format object that holds a time style and a pattern, set by fromCall() or the
 * setters and turned into one of four calls when written.
 */
#pragma once

#include "FormatObject.h"
#include "ScriptCall.h"

#include <quillcalc/QuillcalcTimeFormat.h>

namespace nsQuillcalc {

class TimeFormatObject final : public FormatObject<QuillcalcTimeFormat, QuillcalcFormat::FormatTime> {
public:
    // AFTime_Format, AFTime_Keystroke (styles 0-3), AFTime_FormatEx or
    // AFTime_KeystrokeEx (style 4); null otherwise.
    static TimeFormatObject *fromCall(const ScriptCall &call);

    std::wstring GetJavaScript() const override;
    std::uint32_t GetTimeFormatStyle() const override { return m_style; }
    void SetTimeFormatStyle(std::uint32_t style) override;
    std::wstring GetTimeFormat() const override { return m_pattern; }
    void SetTimeFormat(const std::wstring &pattern) override { m_pattern = pattern; }

private:
    std::uint32_t m_style = TimeHHMM;
    // Empty after a numbered call has been read. It is written only when the style is 4, though
    // the setter stores it for any style.
    std::wstring m_pattern;
};

} // namespace nsQuillcalc
