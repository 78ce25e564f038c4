#pragma once
// Validation scripts (type 1): the kind dispatch. Never made itself; its
// leaves own their object through a scoped pointer.

#include "MVQuillcalc.h"

namespace nsQuillcalc {
class QuillcalcValidate;
}

class MVQuillcalcValidate : public MVQuillcalc {
public:
    // Kind 0 the range leaf, 1 the customized leaf, else null.
    static std::shared_ptr<MVQuillcalcValidate> quillcalcValidateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);

    qint64 type() const override { return 1; }
    // Asks the library; each leaf answers its own kind.
    virtual qint64 validateType() const;
    nsQuillcalc::QuillcalcValidate *quillcalcValidate() const;

protected:
    MVQuillcalcValidate() = default;
};
