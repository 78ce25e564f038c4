// A calculation script of the user's own.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcCustomizedCalculate.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithCustomizedCalculate()
{
    return withQuillcalc(MVQuillcalcCustomizedCalculate::defaultQuillcalcCustomizedCalculate());
}

QString MVJavaScriptData::customizedScript() const
{
    // calculateType() is -1 for format and validate scripts and with no wrapper held, so those end
    // here along with kinds 0 and 1.
    if (calculateType() != 2)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcCustomizedCalculate *>(m_quillcalc.get());
    return q ? q->customizedScript() : QString();
}

// Writes to the held wrapper itself, which quillcalc() also hands out, and not to a copy.
void MVJavaScriptData::setCustomizedScript(const QString &value)
{
    if (calculateType() != 2)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcCustomizedCalculate *>(m_quillcalc.get()))
        q->setCustomizedScript(value);
}
