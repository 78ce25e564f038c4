// The time format's style and pattern.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcTimeFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithTimeFormat()
{
    return withQuillcalc(MVQuillcalcTimeFormat::defaultQuillcalcTimeFormat());
}

// Gives -1 for a date format too, as kind 2 has a pattern but no style, and with no wrapper held,
// where formatType() is 0.
qint64 MVJavaScriptData::timeFormatStyle() const
{
    if (formatType() != 3)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcTimeFormat *>(m_quillcalc.get());
    return q ? q->timeFormatStyle() : 0;
}

void MVJavaScriptData::setTimeFormatStyle(qint64 value)
{
    if (formatType() != 3)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcTimeFormat *>(m_quillcalc.get()))
        q->setTimeFormatStyle(value);
}

// Reads the pattern without looking at timeFormatStyle(); a caller that needs both has to ask for
// each.
QString MVJavaScriptData::timeFormatString() const
{
    if (formatType() != 3)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcTimeFormat *>(m_quillcalc.get());
    return q ? q->timeFormatString() : QString();
}

// Forwards the pattern as given, with no check of its syntax here.
void MVJavaScriptData::setTimeFormatString(const QString &value)
{
    if (formatType() != 3)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcTimeFormat *>(m_quillcalc.get()))
        q->setTimeFormatString(value);
}
