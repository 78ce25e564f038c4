// The operation over fields and its field list.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcEvaluate.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithEvaluate()
{
    return withQuillcalc(MVQuillcalcEvaluate::defaultQuillcalcEvaluate());
}

qint64 MVJavaScriptData::calculateEvaluateType() const
{
    // No wrapper gives -1 from calculateType(), not 0, so an object that holds nothing is turned
    // away here and gets -1 as well.
    if (calculateType() != 0)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcEvaluate *>(m_quillcalc.get());
    return q ? q->calculateEvaluateType() : 0;
}

// The number is passed on as given; this method does no range check on it.
void MVJavaScriptData::setCalculateEvaluateType(qint64 value)
{
    if (calculateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcEvaluate *>(m_quillcalc.get()))
        q->setCalculateEvaluateType(value);
}

// The list is returned by value, so editing the result changes nothing in the script until it goes
// back through setEvaluateFields().
QStringList MVJavaScriptData::evaluateFields() const
{
    if (calculateType() != 0)
        return QStringList();
    auto *q = dynamic_cast<MVQuillcalcEvaluate *>(m_quillcalc.get());
    return q ? q->evaluateFields() : QStringList();
}

void MVJavaScriptData::setEvaluateFields(const QStringList &value)
{
    if (calculateType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcEvaluate *>(m_quillcalc.get()))
        q->setEvaluateFields(value);
}
