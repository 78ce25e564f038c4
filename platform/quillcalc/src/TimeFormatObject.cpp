/*
 * Reads a time format call with one argument into an object and writes it back, using the pattern
 * for style 4 and the style number for the others.
 */
#include "TimeFormatObject.h"

#include "ScriptWriter.h"

namespace nsQuillcalc {

QuillcalcTimeFormat *QuillcalcTimeFormat::GetInstance() { return new TimeFormatObject; }

void TimeFormatObject::SetTimeFormatStyle(std::uint32_t style)
{
    // A style above 4 is ignored and the old one kept: 2 followed by 5 stays 2.
    if (style <= TimeCustom)
        m_style = style;
}

std::wstring TimeFormatObject::GetJavaScript() const
{
    if (m_style == TimeCustom)
        return ScriptWriter::call(form(L"AFTime_FormatEx", L"AFTime_KeystrokeEx"), {ScriptWriter::quoted(m_pattern)});
    return ScriptWriter::call(form(L"AFTime_Format", L"AFTime_Keystroke"), {ScriptWriter::integer(m_style)});
}

TimeFormatObject *TimeFormatObject::fromCall(const ScriptCall &call)
{
    if (call.count() != 1)
        return nullptr;
    // Holds for the two Ex calls; the numbered calls replace it with 0 to 3.
    std::int64_t style = TimeCustom;
    std::wstring pattern;
    if (call.name == L"AFTime_FormatEx" || call.name == L"AFTime_KeystrokeEx") {
        if (!call.string(0, pattern))
            return nullptr;
    } else if (call.name == L"AFTime_Format" || call.name == L"AFTime_Keystroke") {
        if (!call.integer(0, TimeHHMM, Timehmmsstt, style))
            return nullptr;
    } else {
        return nullptr;
    }
    // Created only after the argument has been read, so no refusal has an object to free.
    auto *object = new TimeFormatObject;
    object->m_style = std::uint32_t(style);
    object->m_pattern = pattern;
    return object;
}

} // namespace nsQuillcalc
