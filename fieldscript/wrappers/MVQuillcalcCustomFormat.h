#pragma once
// A format script of the user's own (format kind 5).

#include "MVQuillcalcFormat.h"

namespace nsQuillcalc {
class QuillcalcCustomFormat;
}

class MVQuillcalcCustomFormat : public MVQuillcalcFormat {
public:
    static std::shared_ptr<MVQuillcalcCustomFormat>
    quillcalcCustomFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcCustomFormat> defaultQuillcalcCustomFormat();
    // Takes over one reference of the object.
    explicit MVQuillcalcCustomFormat(nsQuillcalc::Quillcalc *quillcalc);

    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 formatType() const override { return 5; }

    QString customScript() const;
    void setCustomScript(const QString &value);
    nsQuillcalc::QuillcalcCustomFormat *quillcalcCustomFormat() const;
};
