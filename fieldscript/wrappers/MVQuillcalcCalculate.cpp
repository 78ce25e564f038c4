/*
 * Chooses the leaf wrapper for a calculation script by the kind the library object reports, and
 * gives typed access to that object. The factory returns null for an object of another class or an
 * unknown kind; the caller then still owns it.
 */
#include "MVQuillcalcCalculate.h"

#include "MVQuillcalcCustomizedCalculate.h"
#include "MVQuillcalcEvaluate.h"
#include "MVQuillcalcSimplifiedField.h"

#include <quillcalc/QuillcalcCalculate.h>

using nsQuillcalc::QuillcalcCalculate;

std::shared_ptr<MVQuillcalcCalculate>
MVQuillcalcCalculate::quillcalcCalculateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *calculate = dynamic_cast<QuillcalcCalculate *>(quillcalc);
    if (!calculate)
        return nullptr;
    switch (quint32(calculate->GetCalculateType())) {
    case QuillcalcCalculate::CalculateEvaluate:
        return MVQuillcalcEvaluate::quillcalcEvaluateWithQuillcalc(quillcalc);
    case QuillcalcCalculate::CalculateSimplifiedField:
        return MVQuillcalcSimplifiedField::quillcalcSimplifiedFieldWithQuillcalc(quillcalc);
    case QuillcalcCalculate::CalculateCustomized:
        return MVQuillcalcCustomizedCalculate::quillcalcCustomizedCalculateWithQuillcalc(quillcalc);
    default:
        return nullptr;
    }
}

qint64 MVQuillcalcCalculate::calculateType() const
{
    QuillcalcCalculate *object = quillcalcCalculate();
    return object ? qint64(quint32(object->GetCalculateType())) : 0;
}

QuillcalcCalculate *MVQuillcalcCalculate::quillcalcCalculate() const
{
    // Casting a null pointer gives null, so callers need a single check for both no object and one
    // of another class.
    return dynamic_cast<QuillcalcCalculate *>(quillcalc());
}
