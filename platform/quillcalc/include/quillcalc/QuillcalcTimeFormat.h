#pragma once

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

// Styles 0 "HH:MM", 1 "h:MM tt", 2 "HH:MM:ss", 3 "h:MM:ss tt" as
// AFTime_Format(n); style 4 as AFTime_FormatEx("pattern"). The pattern is
// written only with style 4; a parsed numbered style has an empty one.
class QuillcalcTimeFormat : public QuillcalcFormat {
public:
    enum TimeStyle : std::uint32_t { TimeHHMM = 0, Timehmmtt = 1, TimeHHMMss = 2, Timehmmsstt = 3, TimeCustom = 4 };

    // Style 0, no pattern.
    static QuillcalcTimeFormat *GetInstance();

    virtual std::uint32_t GetTimeFormatStyle() const = 0;
    // A style above 4 is ignored.
    virtual void SetTimeFormatStyle(std::uint32_t style) = 0;
    virtual std::wstring GetTimeFormat() const = 0;
    virtual void SetTimeFormat(const std::wstring &pattern) = 0;
};

} // namespace nsQuillcalc
