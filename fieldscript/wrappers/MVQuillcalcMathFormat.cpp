/*
 * Chooses between the number and percent wrappers and implements the two settings they have in
 * common. The factory goes by the kind the object reports and leaves the class check to the leaf
 * factory it calls. The accessors cast the held object to the shared math class, so the same code
 * serves both leaves; without an object, reads give 0 and writes are dropped.
 */
#include "MVQuillcalcMathFormat.h"

#include "MVQuillcalcNumberFormat.h"
#include "MVQuillcalcPercentFormat.h"

#include <quillcalc/QuillcalcMathFormat.h>

using nsQuillcalc::QuillcalcMathFormat;

std::shared_ptr<MVQuillcalcFormat>
MVQuillcalcMathFormat::quillcalcMathFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *format = dynamic_cast<nsQuillcalc::QuillcalcFormat *>(quillcalc);
    if (!format)
        return nullptr;
    switch (quint32(format->GetFormatType())) {
    case nsQuillcalc::QuillcalcFormat::FormatNumber:
        return MVQuillcalcNumberFormat::quillcalcNumberFormatWithQuillcalc(quillcalc);
    case nsQuillcalc::QuillcalcFormat::FormatPercent:
        return MVQuillcalcPercentFormat::quillcalcPercentFormatWithQuillcalc(quillcalc);
    default:
        // A date or time format ends here too, and the caller keeps its reference.
        return nullptr;
    }
}

// Decimal places cross as a signed 32-bit value, the style as an unsigned one.
qint64 MVQuillcalcMathFormat::formatDecimalPlaces() const
{
    QuillcalcMathFormat *format = quillcalcMathFormat();
    return format ? qint64(format->GetDecimalPlaces()) : 0;
}

void MVQuillcalcMathFormat::setFormatDecimalPlaces(qint64 places)
{
    if (QuillcalcMathFormat *format = quillcalcMathFormat())
        format->SetDecimalPlaces(qint32(places));
}

qint64 MVQuillcalcMathFormat::formatSeparatorStyle() const
{
    QuillcalcMathFormat *format = quillcalcMathFormat();
    return format ? qint64(format->GetSeparatorStyle()) : 0;
}

void MVQuillcalcMathFormat::setFormatSeparatorStyle(qint64 style)
{
    // A style outside 32 bits wraps, so 4294967296 would arrive as 0.
    if (QuillcalcMathFormat *format = quillcalcMathFormat())
        format->SetSeparatorStyle(quint32(style));
}

QuillcalcMathFormat *MVQuillcalcMathFormat::quillcalcMathFormat() const
{
    return dynamic_cast<QuillcalcMathFormat *>(quillcalc());
}
