// The special format's kind and mask.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcSpecialFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithSpecialFormat()
{
    return withQuillcalc(MVQuillcalcSpecialFormat::defaultQuillcalcSpecialFormat());
}

// Gives -1 for the other format kinds and script types, and also with no wrapper held, where
// formatType() is 0.
qint64 MVJavaScriptData::specialFormatType() const
{
    if (formatType() != 4)
        return -1;
    auto *q = dynamic_cast<MVQuillcalcSpecialFormat *>(m_quillcalc.get());
    return q ? q->specialFormatType() : 0;
}

void MVJavaScriptData::setSpecialFormatType(qint64 value)
{
    if (formatType() != 4)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcSpecialFormat *>(m_quillcalc.get()))
        q->setSpecialFormatType(value);
}

// Asks for the mask whatever specialFormatType() is; only the format kind is checked here.
QString MVJavaScriptData::arbitraryMask() const
{
    if (formatType() != 4)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcSpecialFormat *>(m_quillcalc.get());
    return q ? q->arbitraryMask() : QString();
}

// Passes on the mask alone and makes no call to setSpecialFormatType(), so the two are set by
// separate calls.
void MVJavaScriptData::setArbitraryMask(const QString &value)
{
    if (formatType() != 4)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcSpecialFormat *>(m_quillcalc.get()))
        q->setArbitraryMask(value);
}
