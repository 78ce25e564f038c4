#pragma once
// A special format (format kind 4): zip code, zip code + 4, phone or social
// security number, or an arbitrary mask.

#include "MVQuillcalcFormat.h"

namespace nsQuillcalc {
class QuillcalcSpecialFormat;
}

class MVQuillcalcSpecialFormat : public MVQuillcalcFormat {
public:
    static std::shared_ptr<MVQuillcalcSpecialFormat>
    quillcalcSpecialFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcSpecialFormat> defaultQuillcalcSpecialFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcSpecialFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 4; }

    qint64 specialFormatType() const;
    void setSpecialFormatType(qint64 value);
    QString arbitraryMask() const;
    void setArbitraryMask(const QString &value);
    nsQuillcalc::QuillcalcSpecialFormat *quillcalcSpecialFormat() const;
};
