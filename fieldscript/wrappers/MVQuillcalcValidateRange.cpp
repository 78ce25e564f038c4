/*
 * Wraps a library range validation: two limits, each with a switch of its own, read from and
 * written to the library object on each call. The factories and the constructor all end in
 * setQuillcalc, which decides whether the object is kept. The accessors reach it again through
 * quillcalcValidateRange; on an empty wrapper the getters answer false or 0 and the setters do
 * nothing.
 */
#include "MVQuillcalcValidateRange.h"

#include <quillcalc/QuillcalcValidateRange.h>

#include <cmath>
#include <limits>

using nsQuillcalc::QuillcalcValidateRange;

namespace {

// The library holds the limits in single precision: a value beyond the
// largest float goes in as an infinity, never as an out-of-range cast.
float single(double value)
{
    // The largest float is about 3.4e38, so 1e39 becomes infinity. NaN fails both comparisons and
    // passes through the cast as NaN.
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

} // namespace

std::shared_ptr<MVQuillcalcValidateRange>
MVQuillcalcValidateRange::quillcalcValidateRangeWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // A cast of null is null, so null is refused here too; on a refusal nothing is released and
    // the reference stays with the caller.
    if (!dynamic_cast<QuillcalcValidateRange *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcValidateRange>(quillcalc);
}

std::shared_ptr<MVQuillcalcValidateRange> MVQuillcalcValidateRange::defaultQuillcalcValidateRange()
{
    return std::make_shared<MVQuillcalcValidateRange>(QuillcalcValidateRange::GetInstance());
}

// Inside a constructor the virtual call runs this class's own setQuillcalc; given an object of
// another kind, the wrapper starts out empty.
MVQuillcalcValidateRange::MVQuillcalcValidateRange(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

nsQuillcalc::Quillcalc *MVQuillcalcValidateRange::quillcalc() const { return m_quillcalcPtr.get(); }

void MVQuillcalcValidateRange::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *typed = dynamic_cast<QuillcalcValidateRange *>(quillcalc);
    if (quillcalc && !typed) {
        quillcalc->Release(); // not of this kind: given back at once
        return;
    }
    // Null arrives here as well and empties the wrapper; a refused object above leaves the earlier
    // one in place.
    m_quillcalcPtr.reset(typed);
}

bool MVQuillcalcValidateRange::hasValidateRangeMin() const
{
    QuillcalcValidateRange *object = quillcalcValidateRange();
    return object && object->HasMinimum();
}

void MVQuillcalcValidateRange::setHasValidateRangeMin(bool value)
{
    if (QuillcalcValidateRange *object = quillcalcValidateRange())
        object->SetHasMinimum(value);
}

double MVQuillcalcValidateRange::validateRangeMinValue() const
{
    QuillcalcValidateRange *object = quillcalcValidateRange();
    return object ? double(object->GetMinimum()) : 0.0;
}

// Passes on only the number; the switch has a setter of its own.
void MVQuillcalcValidateRange::setValidateRangeMinValue(double value)
{
    if (QuillcalcValidateRange *object = quillcalcValidateRange())
        object->SetMinimum(single(value));
}

bool MVQuillcalcValidateRange::hasValidateRangeMax() const
{
    QuillcalcValidateRange *object = quillcalcValidateRange();
    return object && object->HasMaximum();
}

void MVQuillcalcValidateRange::setHasValidateRangeMax(bool value)
{
    if (QuillcalcValidateRange *object = quillcalcValidateRange())
        object->SetHasMaximum(value);
}

double MVQuillcalcValidateRange::validateRangeMaxValue() const
{
    QuillcalcValidateRange *object = quillcalcValidateRange();
    return object ? double(object->GetMaximum()) : 0.0;
}

void MVQuillcalcValidateRange::setValidateRangeMaxValue(double value)
{
    if (QuillcalcValidateRange *object = quillcalcValidateRange())
        object->SetMaximum(single(value));
}

QuillcalcValidateRange *MVQuillcalcValidateRange::quillcalcValidateRange() const
{
    return dynamic_cast<QuillcalcValidateRange *>(quillcalc());
}
