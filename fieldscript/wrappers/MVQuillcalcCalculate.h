#pragma once
// Calculation scripts (type 2): the kind dispatch. Never made itself; its
// leaves own their object through a scoped pointer.

#include "MVQuillcalc.h"

namespace nsQuillcalc {
class QuillcalcCalculate;
}

class MVQuillcalcCalculate : public MVQuillcalc {
public:
    // Kind 0 the evaluate leaf, 1 the simplified-field leaf, 2 the
    // customized leaf, else null.
    static std::shared_ptr<MVQuillcalcCalculate> quillcalcCalculateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);

    qint64 type() const override { return 2; }
    // Asks the library; each leaf answers its own kind.
    virtual qint64 calculateType() const;
    nsQuillcalc::QuillcalcCalculate *quillcalcCalculate() const;

protected:
    MVQuillcalcCalculate() = default;
};
