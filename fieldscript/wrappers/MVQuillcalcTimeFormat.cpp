/*
 * Wraps a library time format, described by a style number and a pattern string. setQuillcalc
 * checks the class and lets adoptQuillcalc in the format base keep or release the object. Style
 * and pattern are read and written independently, each through a fresh lookup of the held object.
 */
#include "MVQuillcalcTimeFormat.h"

#include <quillcalc/QuillcalcTimeFormat.h>

using nsQuillcalc::QuillcalcTimeFormat;

std::shared_ptr<MVQuillcalcTimeFormat>
MVQuillcalcTimeFormat::quillcalcTimeFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // Refuses without releasing, unlike setQuillcalc, which releases an object it refuses.
    if (!dynamic_cast<QuillcalcTimeFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcTimeFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcTimeFormat> MVQuillcalcTimeFormat::defaultQuillcalcTimeFormat()
{
    return std::make_shared<MVQuillcalcTimeFormat>(QuillcalcTimeFormat::GetInstance());
}

MVQuillcalcTimeFormat::MVQuillcalcTimeFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcTimeFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcTimeFormat *>(quillcalc) != nullptr);
}

qint64 MVQuillcalcTimeFormat::timeFormatStyle() const
{
    QuillcalcTimeFormat *object = quillcalcTimeFormat();
    return object ? qint64(object->GetTimeFormatStyle()) : 0;
}

void MVQuillcalcTimeFormat::setTimeFormatStyle(qint64 value)
{
    // The conversion is unsigned and unchecked, so -1 would go over as 4294967295.
    if (QuillcalcTimeFormat *object = quillcalcTimeFormat())
        object->SetTimeFormatStyle(quint32(value));
}

QString MVQuillcalcTimeFormat::timeFormatString() const
{
    QuillcalcTimeFormat *object = quillcalcTimeFormat();
    return object ? string(object->GetTimeFormat()) : QString();
}

void MVQuillcalcTimeFormat::setTimeFormatString(const QString &value)
{
    // Sets the pattern alone; the style number is left as it is on this side.
    if (QuillcalcTimeFormat *object = quillcalcTimeFormat())
        object->SetTimeFormat(wideString(value));
}

QuillcalcTimeFormat *MVQuillcalcTimeFormat::quillcalcTimeFormat() const
{
    // Null when nothing is held, which is why each accessor tests the result first.
    return dynamic_cast<QuillcalcTimeFormat *>(quillcalc());
}
