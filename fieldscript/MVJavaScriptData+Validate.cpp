// The validate kind.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcValidate.h"

qint64 MVJavaScriptData::validateType() const
{
    // Also true with no wrapper held, as the type then reads as 0.
    if (javaScriptType() != 1)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcValidate *>(m_quillcalc.get());
    return q ? q->validateType() : 0;
}
