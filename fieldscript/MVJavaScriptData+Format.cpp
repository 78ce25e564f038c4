// The format kind and the keystroke flag that every format kind has.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcFormat.h"

qint64 MVJavaScriptData::formatType() const
{
    // No wrapper counts as type 0 and passes this check; the cast of null then gives null and the
    // result is 0, the same as for a number format.
    if (javaScriptType() != 0)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcFormat *>(m_quillcalc.get());
    return q ? q->formatType() : 0;
}

bool MVJavaScriptData::isCheckOnKeyStroke() const
{
    if (javaScriptType() != 0)
        return false;
    auto *q = dynamic_cast<MVQuillcalcFormat *>(m_quillcalc.get());
    // Null is tested first, so an object with no wrapper reads as false.
    return q && q->isCheckOnKeyStroke();
}

void MVJavaScriptData::setIsCheckOnKeyStroke(bool checkOnKeyStroke)
{
    if (javaScriptType() != 0)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcFormat *>(m_quillcalc.get()))
        q->setIsCheckOnKeyStroke(checkOnKeyStroke);
}
