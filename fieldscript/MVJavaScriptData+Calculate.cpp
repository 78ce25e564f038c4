// The calculate kind.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcCalculate.h"

qint64 MVJavaScriptData::calculateType() const
{
    if (javaScriptType() != 2)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcCalculate *>(m_quillcalc.get());
    // Reached only by calculate scripts; 0 also stands for a wrapper that fails the cast.
    return q ? q->calculateType() : 0;
}
