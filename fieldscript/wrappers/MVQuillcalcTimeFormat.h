#pragma once
// A time format (format kind 3): a style, or with style 4 a pattern.

#include "MVQuillcalcFormat.h"

namespace nsQuillcalc {
class QuillcalcTimeFormat;
}

class MVQuillcalcTimeFormat : public MVQuillcalcFormat {
public:
    static std::shared_ptr<MVQuillcalcTimeFormat> quillcalcTimeFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcTimeFormat> defaultQuillcalcTimeFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcTimeFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 3; }

    qint64 timeFormatStyle() const;
    void setTimeFormatStyle(qint64 value);
    QString timeFormatString() const;
    void setTimeFormatString(const QString &value);
    nsQuillcalc::QuillcalcTimeFormat *quillcalcTimeFormat() const;
};
