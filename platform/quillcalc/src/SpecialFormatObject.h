/*
 * Declares the format object that holds a kind number and a mask, filled either by fromCall() or
 * by the setters and read again when the script is written.
 */
#pragma once

#include "FormatObject.h"
#include "ScriptCall.h"

#include <quillcalc/QuillcalcSpecialFormat.h>

namespace nsQuillcalc {

class SpecialFormatObject final : public FormatObject<QuillcalcSpecialFormat, QuillcalcFormat::FormatSpecial> {
public:
    // AFSpecial_Format or AFSpecial_Keystroke (kinds 0-3) or
    // AFSpecial_KeystrokeEx (kind 4); null otherwise.
    static SpecialFormatObject *fromCall(const ScriptCall &call);

    std::wstring GetJavaScript() const override;
    std::uint32_t GetSpecialFormatType() const override { return m_kind; }
    void SetSpecialFormatType(std::uint32_t kind) override;
    std::wstring GetArbitraryMask() const override { return m_mask; }
    void SetArbitraryMask(const std::wstring &mask) override { m_mask = mask; }

private:
    std::uint32_t m_kind = SpecialZipCode;
    // Kept whatever the kind is, but written only for kind 4, so mask and kind can be set in
    // either order.
    std::wstring m_mask;
};

} // namespace nsQuillcalc
