/*
 * Wraps a library date format and exposes its pattern as a QString. Storage and release are left
 * to adoptQuillcalc of the format base; this class only tells it whether the object is a date
 * format. The pattern accessors look the object up again on each call and cope with none being
 * held.
 */
#include "MVQuillcalcDateFormat.h"

#include <quillcalc/QuillcalcDateFormat.h>

using nsQuillcalc::QuillcalcDateFormat;

std::shared_ptr<MVQuillcalcDateFormat>
MVQuillcalcDateFormat::quillcalcDateFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    if (!dynamic_cast<QuillcalcDateFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcDateFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcDateFormat> MVQuillcalcDateFormat::defaultQuillcalcDateFormat()
{
    return std::make_shared<MVQuillcalcDateFormat>(QuillcalcDateFormat::GetInstance());
}

MVQuillcalcDateFormat::MVQuillcalcDateFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcDateFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // The cast gives false for null as well, but adoptQuillcalc tests fits only for a non-null
    // object, so null still clears the wrapper.
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcDateFormat *>(quillcalc) != nullptr);
}

QString MVQuillcalcDateFormat::dateFormatString() const
{
    QuillcalcDateFormat *object = quillcalcDateFormat();
    return object ? string(object->GetDateFormat()) : QString();
}

void MVQuillcalcDateFormat::setDateFormatString(const QString &value)
{
    if (QuillcalcDateFormat *object = quillcalcDateFormat())
        object->SetDateFormat(wideString(value));
}

QuillcalcDateFormat *MVQuillcalcDateFormat::quillcalcDateFormat() const
{
    return dynamic_cast<QuillcalcDateFormat *>(quillcalc());
}
