// A format script of the user's own.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcCustomFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithCustomFormat()
{
    return withQuillcalc(MVQuillcalcCustomFormat::defaultQuillcalcCustomFormat());
}

QString MVJavaScriptData::customScript() const
{
    // With no wrapper held formatType() is 0, so an object that holds nothing is turned away here
    // too.
    if (formatType() != 5)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcCustomFormat *>(m_quillcalc.get());
    // A null string means the wrapper reported kind 5 but is not of the custom format class.
    return q ? q->customScript() : QString();
}

void MVJavaScriptData::setCustomScript(const QString &value)
{
    if (formatType() != 5)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcCustomFormat *>(m_quillcalc.get()))
        q->setCustomScript(value);
}
