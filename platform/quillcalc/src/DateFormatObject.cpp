/*
 * Turns date format calls into objects and back. Parsing reduces the pattern functions and the
 * numbered ones to one pattern string, so a numbered script is written back in the Ex form.
 */
#include "DateFormatObject.h"

#include "ScriptWriter.h"

#include <iterator>

namespace nsQuillcalc {

namespace {

// The patterns of the numbered date functions, by index.
constexpr const wchar_t *NumberedPatterns[] = {
    L"m/d",      L"m/d/yy", L"mm/dd/yy", L"mm/yy",       L"d-mmm",        L"d-mmm-yy",       L"dd-mmm-yy",
    L"yy-mm-dd", L"mmm-yy", L"mmmm-yy",  L"mmm d, yyyy", L"mmmm d, yyyy", L"m/d/yy h:MM tt", L"m/d/yy HH:MM",
};

} // namespace

QuillcalcDateFormat *QuillcalcDateFormat::GetInstance() { return new DateFormatObject; }

std::wstring DateFormatObject::GetJavaScript() const
{
    return ScriptWriter::call(form(L"AFDate_FormatEx", L"AFDate_KeystrokeEx"), {ScriptWriter::quoted(m_pattern)});
}

DateFormatObject *DateFormatObject::fromCall(const ScriptCall &call)
{
    if (call.count() != 1)
        return nullptr;
    std::wstring pattern;
    if (call.name == L"AFDate_FormatEx" || call.name == L"AFDate_KeystrokeEx") {
        if (!call.string(0, pattern))
            return nullptr;
    } else if (call.name == L"AFDate_Format" || call.name == L"AFDate_Keystroke") {
        std::int64_t index;
        // The bounds keep the index inside the table: 2 gives "mm/dd/yy", while 14 is refused.
        if (!call.integer(0, 0, std::int64_t(std::size(NumberedPatterns)) - 1, index))
            return nullptr;
        pattern = NumberedPatterns[index];
    } else {
        return nullptr;
    }
    // The keystroke flag stays off here even for a Keystroke call; until it is set, the text uses
    // the Format function.
    auto *object = new DateFormatObject;
    object->m_pattern = pattern;
    return object;
}

} // namespace nsQuillcalc
