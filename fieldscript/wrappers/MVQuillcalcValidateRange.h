/*
 * Declares the wrapper that owns a library range validation and exposes its two optional limits as
 * doubles. The factories return shared wrappers, and the accessors work on the object the scoped
 * pointer holds.
 */
#pragma once
// A range validation (validate kind 0); the limits are 32-bit floats in the
// library.

#include "MVQuillcalcValidate.h"

#include <quillcalc/QuillcalcValidateRange.h>
#include <quillcalc/QuillcalcPtr.h>

class MVQuillcalcValidateRange : public MVQuillcalcValidate {
public:
    static std::shared_ptr<MVQuillcalcValidateRange>
    quillcalcValidateRangeWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcValidateRange> defaultQuillcalcValidateRange();
    // Takes over one reference of the object.
    explicit MVQuillcalcValidateRange(nsQuillcalc::Quillcalc *quillcalc);

    nsQuillcalc::Quillcalc *quillcalc() const override;
    // Null empties the wrapper; an object of another kind is released and the present one kept.
    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 validateType() const override { return 0; }

    bool hasValidateRangeMin() const;
    void setHasValidateRangeMin(bool value);
    double validateRangeMinValue() const;
    void setValidateRangeMinValue(double value);
    bool hasValidateRangeMax() const;
    void setHasValidateRangeMax(bool value);
    double validateRangeMaxValue() const;
    void setValidateRangeMaxValue(double value);
    nsQuillcalc::QuillcalcValidateRange *quillcalcValidateRange() const;

private:
    // Holds the one reference the wrapper took over; CallRelease gives it back.
    nsQuillcalc::scoped_ptr<nsQuillcalc::QuillcalcValidateRange, nsQuillcalc::CallRelease> m_quillcalcPtr;
};
