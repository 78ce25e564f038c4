#pragma once

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

// Kinds 0 zip code, 1 zip code + 4, 2 phone number, 3 social security number
// as AFSpecial_Format(n); kind 4 as AFSpecial_KeystrokeEx("mask") in both
// forms. The mask is written only with kind 4.
class QuillcalcSpecialFormat : public QuillcalcFormat {
public:
    enum SpecialType : std::uint32_t {
        SpecialZipCode = 0,
        SpecialZipCodePlus4 = 1,
        SpecialPhoneNumber = 2,
        SpecialSocialSecurityNumber = 3,
        SpecialArbitraryMask = 4
    };

    // Kind 0, no mask.
    static QuillcalcSpecialFormat *GetInstance();

    virtual std::uint32_t GetSpecialFormatType() const = 0;
    // A kind above 4 is ignored.
    virtual void SetSpecialFormatType(std::uint32_t kind) = 0;
    virtual std::wstring GetArbitraryMask() const = 0;
    virtual void SetArbitraryMask(const std::wstring &mask) = 0;
};

} // namespace nsQuillcalc
