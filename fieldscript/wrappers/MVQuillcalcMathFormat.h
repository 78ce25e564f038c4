#pragma once
// Number and percent formats: decimal places and the separator style.

#include "MVQuillcalcFormat.h"

namespace nsQuillcalc {
class QuillcalcMathFormat;
}

class MVQuillcalcMathFormat : public MVQuillcalcFormat {
public:
    // Kind 0 the number leaf, 1 the percent leaf, else null.
    static std::shared_ptr<MVQuillcalcFormat> quillcalcMathFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);

    qint64 formatDecimalPlaces() const;
    void setFormatDecimalPlaces(qint64 places);
    qint64 formatSeparatorStyle() const;
    void setFormatSeparatorStyle(qint64 style);
    nsQuillcalc::QuillcalcMathFormat *quillcalcMathFormat() const;

protected:
    MVQuillcalcMathFormat() = default;
};
