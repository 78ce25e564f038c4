// Decimal places and separator style: number and percent formats.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcMathFormat.h"

namespace {

// The -1 that formatType() gives for validate and calculate scripts matches neither number, so
// this one test rules out both a wrong script type and a wrong format kind.
bool isMathFormat(qint64 kind) { return kind == 0 || kind == 1; }

} // namespace

qint64 MVJavaScriptData::formatDecimalPlaces() const
{
    if (!isMathFormat(formatType()))
        return -1;
    // One cast serves both kinds, so percent scripts are read the same way as number scripts. With
    // no wrapper the kind is 0, the cast gives null and the result is 0, not -1.
    auto *q = dynamic_cast<MVQuillcalcMathFormat *>(m_quillcalc.get());
    return q ? q->formatDecimalPlaces() : 0;
}

void MVJavaScriptData::setFormatDecimalPlaces(qint64 value)
{
    if (!isMathFormat(formatType()))
        return;
    if (auto *q = dynamic_cast<MVQuillcalcMathFormat *>(m_quillcalc.get()))
        q->setFormatDecimalPlaces(value);
}

qint64 MVJavaScriptData::formatSeparatorStyle() const
{
    if (!isMathFormat(formatType()))
        return -1;
    auto *q = dynamic_cast<MVQuillcalcMathFormat *>(m_quillcalc.get());
    return q ? q->formatSeparatorStyle() : 0;
}

void MVJavaScriptData::setFormatSeparatorStyle(qint64 value)
{
    if (!isMathFormat(formatType()))
        return;
    if (auto *q = dynamic_cast<MVQuillcalcMathFormat *>(m_quillcalc.get()))
        q->setFormatSeparatorStyle(value);
}
