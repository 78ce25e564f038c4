// The date format's pattern.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcDateFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithDateFormat()
{
    return withQuillcalc(MVQuillcalcDateFormat::defaultQuillcalcDateFormat());
}

QString MVJavaScriptData::dateFormatString() const
{
    // A time format (kind 3) has a pattern too, but it is read through timeFormatString() and gets
    // the shared empty string here.
    if (formatType() != 2)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcDateFormat *>(m_quillcalc.get());
    return q ? q->dateFormatString() : QString();
}

void MVJavaScriptData::setDateFormatString(const QString &value)
{
    if (formatType() != 2)
        return;
    // The check above goes by the reported kind, the cast by the class; if they disagree, nothing
    // is changed.
    if (auto *q = dynamic_cast<MVQuillcalcDateFormat *>(m_quillcalc.get()))
        q->setDateFormatString(value);
}
