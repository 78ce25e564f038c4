/*
 * Declares the percent format's two directions: fromCall builds the object from a parsed script
 * call, and GetJavaScript writes it back as script.
 */
#pragma once

#include "FormatObject.h"
#include "ScriptCall.h"

#include <quillcalc/QuillcalcPercentFormat.h>

namespace nsQuillcalc {

class PercentFormatObject final : public MathFormatObject<QuillcalcPercentFormat, QuillcalcFormat::FormatPercent> {
public:
    // AFPercent_Format or AFPercent_Keystroke; null otherwise.
    static PercentFormatObject *fromCall(const ScriptCall &call);

    std::wstring GetJavaScript() const override;
};

} // namespace nsQuillcalc
