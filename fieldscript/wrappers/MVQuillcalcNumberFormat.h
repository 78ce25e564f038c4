#pragma once
// A number format (format kind 0).

#include "MVQuillcalcMathFormat.h"

namespace nsQuillcalc {
class QuillcalcNumberFormat;
}

class MVQuillcalcNumberFormat : public MVQuillcalcMathFormat {
public:
    static std::shared_ptr<MVQuillcalcNumberFormat>
    quillcalcNumberFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcNumberFormat> defaultQuillcalcNumberFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcNumberFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 0; }

    QString numberFormatCurrencySymbol() const;
    void setNumberFormatCurrencySymbol(const QString &symbol);
    qint64 numberFormatNegativeNumberStyle() const;
    void setNumberFormatNegativeNumberStyle(qint64 style);
    qint64 numberFormatParameter4() const;
    void setNumberFormatParameter4(qint64 value);
    // The library has no sixth parameter to keep: always NO.
    bool numberFormatParameter6() const { return false; }
    void setNumberFormatParameter6(bool) { }
    nsQuillcalc::QuillcalcNumberFormat *quillcalcNumberFormat() const;
};
