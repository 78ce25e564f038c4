#pragma once

#include "FormatObject.h"
#include "ScriptCall.h"

#include <quillcalc/QuillcalcNumberFormat.h>

#include <optional>

namespace nsQuillcalc {

class NumberFormatObject final : public MathFormatObject<QuillcalcNumberFormat, QuillcalcFormat::FormatNumber> {
public:
    // AFNumber_Format or AFNumber_Keystroke with their six arguments; null otherwise.
    static NumberFormatObject *fromCall(const ScriptCall &call);

    std::wstring GetJavaScript() const override;
    std::wstring GetCurrencySymbol() const override { return m_currency; }
    void SetCurrencySymbol(const std::wstring &symbol) override;
    std::uint32_t GetNegativeNumberStyle() const override { return m_negative; }
    void SetNegativeNumberStyle(std::uint32_t style) override { m_negative = style; }
    std::int32_t GetParameter4() const override { return m_parameter4; }
    void SetParameter4(std::int32_t value) override { m_parameter4 = value; }

private:
    std::wstring m_currency;
    std::uint32_t m_negative = 0;
    std::int32_t m_parameter4 = 0;
    // A file's own placement of its currency, where it differs from ours;
    // kept so that writing the script back does not move the symbol.
    std::optional<bool> m_prepend;
};

} // namespace nsQuillcalc
