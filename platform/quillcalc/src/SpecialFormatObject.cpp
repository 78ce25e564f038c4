/*
 * Reads a script call with one argument into a special format object and writes the object back as
 * script, its kind deciding whether a number or the mask is the argument.
 */
#include "SpecialFormatObject.h"

#include "ScriptWriter.h"

namespace nsQuillcalc {

QuillcalcSpecialFormat *QuillcalcSpecialFormat::GetInstance() { return new SpecialFormatObject; }

void SpecialFormatObject::SetSpecialFormatType(std::uint32_t kind)
{
    // A kind above 4 leaves the old one standing: 3 followed by 9 stays 3.
    if (kind <= SpecialArbitraryMask)
        m_kind = kind;
}

std::wstring SpecialFormatObject::GetJavaScript() const
{
    // The mask has one function for both forms.
    if (m_kind == SpecialArbitraryMask)
        return ScriptWriter::call(L"AFSpecial_KeystrokeEx", {ScriptWriter::quoted(m_mask)});
    return ScriptWriter::call(form(L"AFSpecial_Format", L"AFSpecial_Keystroke"), {ScriptWriter::integer(m_kind)});
}

SpecialFormatObject *SpecialFormatObject::fromCall(const ScriptCall &call)
{
    if (call.count() != 1)
        return nullptr;
    // Kind 4 stands for the mask call; the numbered calls overwrite it.
    std::int64_t kind = SpecialArbitraryMask;
    std::wstring mask;
    if (call.name == L"AFSpecial_KeystrokeEx") {
        if (!call.string(0, mask))
            return nullptr;
    } else if (call.name == L"AFSpecial_Format" || call.name == L"AFSpecial_Keystroke") {
        // Only 0 to 3 pass. AFSpecial_Format(4) is refused, as kind 4 needs a mask.
        if (!call.integer(0, SpecialZipCode, SpecialSocialSecurityNumber, kind))
            return nullptr;
    } else {
        return nullptr;
    }
    auto *object = new SpecialFormatObject;
    object->m_kind = std::uint32_t(kind);
    object->m_mask = mask;
    return object;
}

} // namespace nsQuillcalc
