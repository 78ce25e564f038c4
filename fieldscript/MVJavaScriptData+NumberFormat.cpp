// The number format's own parameters.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcNumberFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithNumberFormat()
{
    return withQuillcalc(MVQuillcalcNumberFormat::defaultQuillcalcNumberFormat());
}

// With no wrapper held, formatType() is 0 and the check passes; the cast then yields null and a
// null string comes back, not the shared empty string.
QString MVJavaScriptData::numberFormatCurrencySymbol() const
{
    if (formatType() != 0)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get());
    return q ? q->numberFormatCurrencySymbol() : QString();
}

// Percent scripts (kind 1) are turned away here, though they share decimal places and separator
// style with this kind.
void MVJavaScriptData::setNumberFormatCurrencySymbol(const QString &value)
{
    if (formatType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get()))
        q->setNumberFormatCurrencySymbol(value);
}

// Gives -1 for another format kind or script type, but 0 when no wrapper is held, as on a
// default-constructed object.
qint64 MVJavaScriptData::numberFormatNegativeNumberStyle() const
{
    if (formatType() != 0)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get());
    return q ? q->numberFormatNegativeNumberStyle() : 0;
}

void MVJavaScriptData::setNumberFormatNegativeNumberStyle(qint64 value)
{
    if (formatType() != 0)
        return;
    // This test, not the kind check, keeps a default-constructed object from calling through a
    // null pointer, as its formatType() is 0 too.
    if (auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get()))
        q->setNumberFormatNegativeNumberStyle(value);
}

qint64 MVJavaScriptData::numberFormatParameter4() const
{
    if (formatType() != 0)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get());
    return q ? q->numberFormatParameter4() : 0;
}

void MVJavaScriptData::setNumberFormatParameter4(qint64 value)
{
    if (formatType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get()))
        q->setNumberFormatParameter4(value);
}

// A bool has no spare value for a wrong kind, so false can also mean that the script is not a
// number format.
bool MVJavaScriptData::numberFormatParameter6() const
{
    if (formatType() != 0)
        return false;
    auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get());
    return q ? q->numberFormatParameter6() : false;
}

void MVJavaScriptData::setNumberFormatParameter6(bool value)
{
    if (formatType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcNumberFormat *>(m_quillcalc.get()))
        q->setNumberFormatParameter6(value);
}
