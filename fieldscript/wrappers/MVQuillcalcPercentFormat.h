#pragma once
// A percent format (format kind 1): nothing beyond places and separators.

#include "MVQuillcalcMathFormat.h"

namespace nsQuillcalc {
class QuillcalcPercentFormat;
}

class MVQuillcalcPercentFormat : public MVQuillcalcMathFormat {
public:
    static std::shared_ptr<MVQuillcalcPercentFormat>
    quillcalcPercentFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcPercentFormat> defaultQuillcalcPercentFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcPercentFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 1; }
    nsQuillcalc::QuillcalcPercentFormat *quillcalcPercentFormat() const;
};
