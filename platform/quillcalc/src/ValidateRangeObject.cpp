/*
 * Converts between a range check object and its call, whose four arguments are a flag and a number
 * for the minimum, then the same for the maximum.
 */
#include "ValidateRangeObject.h"

#include "ScriptWriter.h"

namespace nsQuillcalc {

QuillcalcValidateRange *QuillcalcValidateRange::GetInstance() { return new ValidateRangeObject; }

std::wstring ValidateRangeObject::GetJavaScript() const
{
    return ScriptWriter::call(L"AFRange_Validate",
                              {ScriptWriter::boolean(m_hasMinimum), ScriptWriter::single(m_minimum),
                               ScriptWriter::boolean(m_hasMaximum), ScriptWriter::single(m_maximum)});
}

ValidateRangeObject *ValidateRangeObject::fromCall(const ScriptCall &call)
{
    if (call.name != L"AFRange_Validate" || call.count() != 4)
        return nullptr;
    bool hasMinimum, hasMaximum;
    float minimum, maximum;
    // Stops at the first argument that doesn't read. The locals have no value until then, so they
    // are used only after all four succeed.
    if (!call.flag(0, hasMinimum) || !call.single(1, minimum) || !call.flag(2, hasMaximum) || !call.single(3, maximum))
        return nullptr;
    auto *object = new ValidateRangeObject;
    object->m_hasMinimum = hasMinimum;
    object->m_minimum = minimum;
    object->m_hasMaximum = hasMaximum;
    object->m_maximum = maximum;
    return object;
}

} // namespace nsQuillcalc
