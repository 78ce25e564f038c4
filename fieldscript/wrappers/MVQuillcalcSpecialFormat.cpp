/*
 * Wraps a library special format, with its sub-kind as a number and its mask as text. The object
 * is stored and released by adoptQuillcalc in the format base, after a class check made here. The
 * two properties are passed on separately: setting a mask does not change the sub-kind, nor the
 * reverse.
 */
#include "MVQuillcalcSpecialFormat.h"

#include <quillcalc/QuillcalcSpecialFormat.h>

using nsQuillcalc::QuillcalcSpecialFormat;

std::shared_ptr<MVQuillcalcSpecialFormat>
MVQuillcalcSpecialFormat::quillcalcSpecialFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // A null result means no reference was taken, so the caller still has to release the object.
    if (!dynamic_cast<QuillcalcSpecialFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcSpecialFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcSpecialFormat> MVQuillcalcSpecialFormat::defaultQuillcalcSpecialFormat()
{
    return std::make_shared<MVQuillcalcSpecialFormat>(QuillcalcSpecialFormat::GetInstance());
}

MVQuillcalcSpecialFormat::MVQuillcalcSpecialFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcSpecialFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcSpecialFormat *>(quillcalc) != nullptr);
}

qint64 MVQuillcalcSpecialFormat::specialFormatType() const
{
    QuillcalcSpecialFormat *object = quillcalcSpecialFormat();
    // This is the kind within special formats; formatType() stays 4 whatever it says.
    return object ? qint64(object->GetSpecialFormatType()) : 0;
}

void MVQuillcalcSpecialFormat::setSpecialFormatType(qint64 value)
{
    // Values are not checked against a range, only cut to 32 bits: 4294967298 would become 2.
    if (QuillcalcSpecialFormat *object = quillcalcSpecialFormat())
        object->SetSpecialFormatType(quint32(value));
}

QString MVQuillcalcSpecialFormat::arbitraryMask() const
{
    QuillcalcSpecialFormat *object = quillcalcSpecialFormat();
    return object ? string(object->GetArbitraryMask()) : QString();
}

void MVQuillcalcSpecialFormat::setArbitraryMask(const QString &value)
{
    if (QuillcalcSpecialFormat *object = quillcalcSpecialFormat())
        object->SetArbitraryMask(wideString(value));
}

QuillcalcSpecialFormat *MVQuillcalcSpecialFormat::quillcalcSpecialFormat() const
{
    return dynamic_cast<QuillcalcSpecialFormat *>(quillcalc());
}
