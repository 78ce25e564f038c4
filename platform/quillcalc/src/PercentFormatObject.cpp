/*
 * Converts between the percent format call and an object holding places and separator style. Two
 * arguments are always written, so a third one accepted in parsing is dropped.
 */
#include "PercentFormatObject.h"

#include "ScriptWriter.h"

#include <limits>

namespace nsQuillcalc {

QuillcalcPercentFormat *QuillcalcPercentFormat::GetInstance() { return new PercentFormatObject; }

std::wstring PercentFormatObject::GetJavaScript() const
{
    return ScriptWriter::call(form(L"AFPercent_Format", L"AFPercent_Keystroke"),
                              {ScriptWriter::integer(GetDecimalPlaces()), ScriptWriter::integer(GetSeparatorStyle())});
}

PercentFormatObject *PercentFormatObject::fromCall(const ScriptCall &call)
{
    if (call.name != L"AFPercent_Format" && call.name != L"AFPercent_Keystroke")
        return nullptr;
    // Newer tools add a third argument, the sign in front: only its off
    // value says what two arguments say.
    bool signInFront = false;
    // The count is tested before the third argument is read. A call ending in false passes; one
    // ending in true gives null, as the object has nowhere to keep it.
    if (call.count() != 2 && !(call.count() == 3 && call.flag(2, signInFront) && !signInFront))
        return nullptr;
    std::int64_t places, separator;
    if (!call.integer(0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), places)
        || !call.integer(1, 0, std::numeric_limits<std::uint32_t>::max(), separator))
        return nullptr;
    // Created after the last check, so no failure path has to release it; the keystroke flag is
    // left off.
    auto *object = new PercentFormatObject;
    object->SetDecimalPlaces(std::int32_t(places));
    object->SetSeparatorStyle(std::uint32_t(separator));
    return object;
}

} // namespace nsQuillcalc
