/*
 * Picks the wrapper leaf for a validation object by the kind the library reports, and gives typed
 * access to the wrapped object. Null, an object that is no validation and an unlisted kind all end
 * in a null result.
 */
#include "MVQuillcalcValidate.h"

#include "MVQuillcalcCustomizedValidate.h"
#include "MVQuillcalcValidateRange.h"

#include <quillcalc/QuillcalcValidate.h>

using nsQuillcalc::QuillcalcValidate;

std::shared_ptr<MVQuillcalcValidate>
MVQuillcalcValidate::quillcalcValidateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *validate = dynamic_cast<QuillcalcValidate *>(quillcalc);
    if (!validate)
        return nullptr;
    switch (quint32(validate->GetValidateType())) {
    case QuillcalcValidate::ValidateRange:
        return MVQuillcalcValidateRange::quillcalcValidateRangeWithQuillcalc(quillcalc);
    case QuillcalcValidate::ValidateCustomized:
        return MVQuillcalcCustomizedValidate::quillcalcCustomizedValidateWithQuillcalc(quillcalc);
    default:
        return nullptr;
    }
}

qint64 MVQuillcalcValidate::validateType() const
{
    // Read as unsigned before widening, so the answer is never negative; 0 also stands for a
    // wrapper with no object.
    QuillcalcValidate *object = quillcalcValidate();
    return object ? qint64(quint32(object->GetValidateType())) : 0;
}

QuillcalcValidate *MVQuillcalcValidate::quillcalcValidate() const
{
    return dynamic_cast<QuillcalcValidate *>(quillcalc());
}
