#pragma once

#include <quillcalc/QuillcalcMathFormat.h>

namespace nsQuillcalc {

// AFPercent_Format(places, separator style).
class QuillcalcPercentFormat : public QuillcalcMathFormat {
public:
    // 2 places, style 0.
    static QuillcalcPercentFormat *GetInstance();
};

} // namespace nsQuillcalc
