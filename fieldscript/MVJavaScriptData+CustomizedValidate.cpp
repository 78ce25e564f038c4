// A validation script of the user's own.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcCustomizedValidate.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithCustomizedValidate()
{
    return withQuillcalc(MVQuillcalcCustomizedValidate::defaultQuillcalcCustomizedValidate());
}

QString MVJavaScriptData::customizedScriptStringValue() const
{
    // validateType() is 0 for a range and -1 for format and calculate scripts or no wrapper, so
    // only a customized validation passes.
    if (validateType() != 1)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcCustomizedValidate *>(m_quillcalc.get());
    return q ? q->customizedScriptStringValue() : QString();
}

// On another kind the value is dropped without a sign; a caller that must know can test
// validateType() for 1 first.
void MVJavaScriptData::setCustomizedScriptStringValue(const QString &value)
{
    if (validateType() != 1)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcCustomizedValidate *>(m_quillcalc.get()))
        q->setCustomizedScriptStringValue(value);
}
