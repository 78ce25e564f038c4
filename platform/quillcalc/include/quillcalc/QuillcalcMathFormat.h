#pragma once

#include <quillcalc/QuillcalcFormat.h>

namespace nsQuillcalc {

// Number and percent formats. Separator styles: 0 "1,234.56", 1 "1234.56",
// 2 "1.234,56", 3 "1234,56"; any value is kept and written.
class QuillcalcMathFormat : public QuillcalcFormat {
public:
    virtual std::int32_t GetDecimalPlaces() const = 0;
    virtual void SetDecimalPlaces(std::int32_t places) = 0;
    virtual std::uint32_t GetSeparatorStyle() const = 0;
    virtual void SetSeparatorStyle(std::uint32_t style) = 0;
};

} // namespace nsQuillcalc
