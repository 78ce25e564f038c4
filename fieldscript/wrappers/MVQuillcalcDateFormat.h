#pragma once
// A date format (format kind 2): the pattern in the script's letters.

#include "MVQuillcalcFormat.h"

namespace nsQuillcalc {
class QuillcalcDateFormat;
}

class MVQuillcalcDateFormat : public MVQuillcalcFormat {
public:
    static std::shared_ptr<MVQuillcalcDateFormat> quillcalcDateFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcDateFormat> defaultQuillcalcDateFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcDateFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 2; }

    QString dateFormatString() const;
    void setDateFormatString(const QString &value);
    nsQuillcalc::QuillcalcDateFormat *quillcalcDateFormat() const;
};
