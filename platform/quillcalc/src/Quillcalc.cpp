// Parsing: a script is recognised only when it is exactly one call of its
// type's family; anything else keeps its text in the type's custom kind, so
// no code of the user's is ever lost.
#include "CustomFormatObject.h"
#include "CustomizedCalculateObject.h"
#include "CustomizedValidateObject.h"
#include "DateFormatObject.h"
#include "EvaluateObject.h"
#include "NumberFormatObject.h"
#include "OtherScriptObject.h"
#include "PercentFormatObject.h"
#include "ScriptReader.h"
#include "SimplifiedFieldObject.h"
#include "SpecialFormatObject.h"
#include "TimeFormatObject.h"
#include "ValidateRangeObject.h"

namespace nsQuillcalc {

namespace {

// The first family whose fromCall returns an object wins, so the later ones are not asked. Null
// means that no format family took the call, and the caller then has to supply a custom format.
QuillcalcFormat *formatFromCall(const ScriptCall &call)
{
    if (QuillcalcFormat *o = NumberFormatObject::fromCall(call))
        return o;
    if (QuillcalcFormat *o = PercentFormatObject::fromCall(call))
        return o;
    if (QuillcalcFormat *o = DateFormatObject::fromCall(call))
        return o;
    if (QuillcalcFormat *o = TimeFormatObject::fromCall(call))
        return o;
    return SpecialFormatObject::fromCall(call);
}

} // namespace

Quillcalc *Quillcalc::GetInstance(const std::wstring &script, Type type, bool keystroke)
{
    // Left empty when the script is not a single call, which sends it past every fromCall below to
    // the custom kind.
    const std::optional<ScriptCall> call = ScriptReader(script).readCall();
    switch (type) {
    case TypeFormat: {
        QuillcalcFormat *format = call ? formatFromCall(*call) : nullptr;
        if (!format) {
            auto *custom = new CustomFormatObject;
            custom->SetCustomScript(script);
            format = custom;
        }
        // Set after the fallback, so a custom format carries the keystroke flag too. The other
        // types make no use of that argument.
        format->SetCheckOnKeyStroke(keystroke);
        return format;
    }
    case TypeValidate: {
        if (call)
            if (auto *range = ValidateRangeObject::fromCall(*call))
                return range;
        auto *custom = new CustomizedValidateObject;
        custom->SetValidateScript(script);
        return custom;
    }
    case TypeCalculate: {
        if (call)
            if (auto *evaluate = EvaluateObject::fromCall(*call))
                return evaluate;
        // This form opens with a comment, which readCall cannot read as a function name, so it is
        // matched against the raw script. It has to be tried before the custom kind, which takes
        // any text.
        if (auto *simplified = SimplifiedFieldObject::fromScript(script))
            return simplified;
        auto *custom = new CustomizedCalculateObject;
        custom->SetCalculateScript(script);
        return custom;
    }
    }
    // Reached by a type without a case above; the object keeps both the text and the type.
    return new OtherScriptObject(script, type);
}

} // namespace nsQuillcalc
