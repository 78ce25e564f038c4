/*
 * Declares the validation object for a number range, in which each bound is a value with a
 * separate flag saying whether it applies.
 */
#pragma once

#include "ScriptCall.h"

#include <quillcalc/QuillcalcValidateRange.h>

namespace nsQuillcalc {

class ValidateRangeObject final : public QuillcalcValidateRange {
public:
    // AFRange_Validate with its four arguments; null otherwise.
    static ValidateRangeObject *fromCall(const ScriptCall &call);

    Type GetType() const override { return TypeValidate; }
    std::wstring GetJavaScript() const override;
    ValidateType GetValidateType() const override { return ValidateRange; }
    bool HasMinimum() const override { return m_hasMinimum; }
    void SetHasMinimum(bool on) override { m_hasMinimum = on; }
    float GetMinimum() const override { return m_minimum; }
    void SetMinimum(float value) override { m_minimum = value; }
    bool HasMaximum() const override { return m_hasMaximum; }
    void SetHasMaximum(bool on) override { m_hasMaximum = on; }
    float GetMaximum() const override { return m_maximum; }
    void SetMaximum(float value) override { m_maximum = value; }

private:
    // Flag and number are independent: setting a minimum does not switch it on. A number whose
    // flag is off is still written, so minimum -0.5 without its flag gives false, -0.5 and
    // survives reading back.
    bool m_hasMinimum = false;
    float m_minimum = 0;
    bool m_hasMaximum = false;
    float m_maximum = 0;
};

} // namespace nsQuillcalc
