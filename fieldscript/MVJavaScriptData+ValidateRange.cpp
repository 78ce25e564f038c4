// The range validation's limits.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcValidateRange.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithValidateRange()
{
    return withQuillcalc(MVQuillcalcValidateRange::defaultQuillcalcValidateRange());
}

// False can mean that the range has no minimum, that the script is not a range validation, or that
// no wrapper is held.
bool MVJavaScriptData::hasValidateRangeMin() const
{
    if (validateType() != 0)
        return false;
    auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get());
    return q ? q->hasValidateRangeMin() : false;
}

void MVJavaScriptData::setHasValidateRangeMin(bool value)
{
    if (validateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get()))
        q->setHasValidateRangeMin(value);
}

// 0.0 is a possible limit as well as the wrong-kind result, so hasValidateRangeMin() has to be
// read along with it.
double MVJavaScriptData::validateRangeMinValue() const
{
    if (validateType() != 0)
        return 0.0;
    auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get());
    return q ? q->validateRangeMinValue() : 0.0;
}

// Forwards the number alone; the flag has its own setter, setHasValidateRangeMin(). Nothing is
// compared with the maximum here, so 10 is passed on even when the maximum is 5.
void MVJavaScriptData::setValidateRangeMinValue(double value)
{
    if (validateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get()))
        q->setValidateRangeMinValue(value);
}

bool MVJavaScriptData::hasValidateRangeMax() const
{
    if (validateType() != 0)
        return false;
    auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get());
    return q ? q->hasValidateRangeMax() : false;
}

void MVJavaScriptData::setHasValidateRangeMax(bool value)
{
    if (validateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get()))
        q->setHasValidateRangeMax(value);
}

// As with the minimum, the number does not show whether a limit applies; that is what
// hasValidateRangeMax() answers.
double MVJavaScriptData::validateRangeMaxValue() const
{
    if (validateType() != 0)
        return 0.0;
    auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get());
    return q ? q->validateRangeMaxValue() : 0.0;
}

void MVJavaScriptData::setValidateRangeMaxValue(double value)
{
    if (validateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcValidateRange *>(m_quillcalc.get()))
        q->setValidateRangeMaxValue(value);
}
