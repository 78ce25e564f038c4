/*
 * Picks the wrapper class that suits a library format object and supplies what the format wrappers
 * share: ownership, the kind and the keystroke flag. The dispatcher reads the object's kind and
 * calls the matching leaf factory, which checks the class once more. Leaves store their object
 * through adoptQuillcalc, and the destructor here gives up that reference.
 */
#include "MVQuillcalcFormat.h"

#include "MVQuillcalcCustomFormat.h"
#include "MVQuillcalcDateFormat.h"
#include "MVQuillcalcMathFormat.h"
#include "MVQuillcalcSpecialFormat.h"
#include "MVQuillcalcTimeFormat.h"

#include <quillcalc/QuillcalcFormat.h>

using nsQuillcalc::QuillcalcFormat;

std::shared_ptr<MVQuillcalcFormat> MVQuillcalcFormat::quillcalcFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *format = dynamic_cast<QuillcalcFormat *>(quillcalc);
    if (!format)
        return nullptr;
    switch (quint32(format->GetFormatType())) {
    case QuillcalcFormat::FormatNumber:
    case QuillcalcFormat::FormatPercent:
        // Both kinds go to the math factory, which reads the kind again to choose between the
        // number and percent leaf.
        return MVQuillcalcMathFormat::quillcalcMathFormatWithQuillcalc(quillcalc);
    case QuillcalcFormat::FormatDate:
        return MVQuillcalcDateFormat::quillcalcDateFormatWithQuillcalc(quillcalc);
    case QuillcalcFormat::FormatTime:
        return MVQuillcalcTimeFormat::quillcalcTimeFormatWithQuillcalc(quillcalc);
    case QuillcalcFormat::FormatSpecial:
        return MVQuillcalcSpecialFormat::quillcalcSpecialFormatWithQuillcalc(quillcalc);
    case QuillcalcFormat::FormatCustom:
        return MVQuillcalcCustomFormat::quillcalcCustomFormatWithQuillcalc(quillcalc);
    default:
        return nullptr;
    }
}

MVQuillcalcFormat::~MVQuillcalcFormat()
{
    if (m_quillcalc)
        m_quillcalc->Release();
}

void MVQuillcalcFormat::adoptQuillcalc(nsQuillcalc::Quillcalc *quillcalc, bool fits)
{
    if (quillcalc == m_quillcalc)
        return;
    // The refusal leaves m_quillcalc as it was, so a wrapper never loses a good object to a wrong
    // one.
    if (quillcalc && !fits) {
        quillcalc->Release();
        return;
    }
    // The new object is in place before the old one is released, so the field never points at an
    // object already given up.
    nsQuillcalc::Quillcalc *previous = std::exchange(m_quillcalc, quillcalc);
    if (previous)
        previous->Release();
}

qint64 MVQuillcalcFormat::formatType() const
{
    QuillcalcFormat *format = quillcalcFormat();
    // The result 0 is also the number kind, so it does not by itself show that an object is held.
    return format ? qint64(quint32(format->GetFormatType())) : 0;
}

bool MVQuillcalcFormat::isCheckOnKeyStroke() const
{
    QuillcalcFormat *format = quillcalcFormat();
    return format && format->IsCheckOnKeyStroke();
}

void MVQuillcalcFormat::setIsCheckOnKeyStroke(bool checkOnKeyStroke)
{
    if (QuillcalcFormat *format = quillcalcFormat())
        format->SetCheckOnKeyStroke(checkOnKeyStroke);
}

QuillcalcFormat *MVQuillcalcFormat::quillcalcFormat() const { return dynamic_cast<QuillcalcFormat *>(quillcalc()); }
