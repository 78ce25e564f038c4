#pragma once

#include <quillcalc/QuillcalcMathFormat.h>

namespace nsQuillcalc {

// AFNumber_Format(places, separator style, negative style, parameter 4,
// currency, prepend). "DM", "F", "kr" and "Pts" go after the digits, with a
// space before them; "L." gets a space after it; the currency reads back bare.
class QuillcalcNumberFormat : public QuillcalcMathFormat {
public:
    // 2 places, style 0, no currency, negative style 0, parameter 4 0.
    static QuillcalcNumberFormat *GetInstance();

    virtual std::wstring GetCurrencySymbol() const = 0;
    virtual void SetCurrencySymbol(const std::wstring &symbol) = 0;
    // 0 minus sign, 1 red, 2 parentheses, 3 red and parentheses.
    virtual std::uint32_t GetNegativeNumberStyle() const = 0;
    virtual void SetNegativeNumberStyle(std::uint32_t style) = 0;
    virtual std::int32_t GetParameter4() const = 0;
    virtual void SetParameter4(std::int32_t value) = 0;
};

} // namespace nsQuillcalc
