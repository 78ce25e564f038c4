#pragma once

#include <quillcalc/Quillcalc.h>

namespace nsQuillcalc {

// A format or keystroke script; the keystroke flag picks the _Keystroke
// form of the text, else the _Format form.
class QuillcalcFormat : public Quillcalc {
public:
    enum FormatType : std::uint32_t {
        FormatNumber = 0,
        FormatPercent = 1,
        FormatDate = 2,
        FormatTime = 3,
        FormatSpecial = 4,
        FormatCustom = 5
    };

    virtual FormatType GetFormatType() const = 0;
    virtual bool IsCheckOnKeyStroke() const = 0;
    virtual void SetCheckOnKeyStroke(bool keystroke) = 0;
};

} // namespace nsQuillcalc
