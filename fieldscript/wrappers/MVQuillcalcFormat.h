#pragma once
// Format scripts (type 0): the kind dispatch and the keystroke flag that
// every format kind shares. Never made itself; its leaves own their object
// through the inherited field.

#include "MVQuillcalc.h"

namespace nsQuillcalc {
class QuillcalcFormat;
}

class MVQuillcalcFormat : public MVQuillcalc {
public:
    // The leaf wrapper for the object's format kind; null for a kind above 5.
    static std::shared_ptr<MVQuillcalcFormat> quillcalcFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);

    qint64 type() const override { return 0; }
    // Asks the library; each leaf answers its own kind.
    virtual qint64 formatType() const;
    bool isCheckOnKeyStroke() const;
    void setIsCheckOnKeyStroke(bool checkOnKeyStroke);
    nsQuillcalc::QuillcalcFormat *quillcalcFormat() const;

protected:
    MVQuillcalcFormat() = default;
    ~MVQuillcalcFormat() override;

    // Stores the object of a format leaf in the inherited field and gives
    // back the one held before; an object of another kind is given back
    // at once. `fits` says whether the object is of the leaf's kind.
    void adoptQuillcalc(nsQuillcalc::Quillcalc *quillcalc, bool fits);
};
