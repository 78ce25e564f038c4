/*
 * Wraps a custom format script, whose text is read and written through the library object. Both
 * factories end in the constructor, which hands the object to setQuillcalc.
 */
#include "MVQuillcalcCustomFormat.h"

#include <quillcalc/QuillcalcCustomFormat.h>

using nsQuillcalc::QuillcalcCustomFormat;

std::shared_ptr<MVQuillcalcCustomFormat>
MVQuillcalcCustomFormat::quillcalcCustomFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // Tested before a wrapper exists, so an object of another class is not taken over and stays
    // with the caller.
    if (!dynamic_cast<QuillcalcCustomFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcCustomFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcCustomFormat> MVQuillcalcCustomFormat::defaultQuillcalcCustomFormat()
{
    return std::make_shared<MVQuillcalcCustomFormat>(QuillcalcCustomFormat::GetInstance());
}

// Within a constructor the virtual call resolves to this class's own setQuillcalc.
MVQuillcalcCustomFormat::MVQuillcalcCustomFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcCustomFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcCustomFormat *>(quillcalc) != nullptr);
}

QString MVQuillcalcCustomFormat::customScript() const
{
    QuillcalcCustomFormat *object = quillcalcCustomFormat();
    return object ? string(object->GetCustomScript()) : QString();
}

void MVQuillcalcCustomFormat::setCustomScript(const QString &value)
{
    // Without an object of this class the new text is dropped silently.
    if (QuillcalcCustomFormat *object = quillcalcCustomFormat())
        object->SetCustomScript(wideString(value));
}

QuillcalcCustomFormat *MVQuillcalcCustomFormat::quillcalcCustomFormat() const
{
    return dynamic_cast<QuillcalcCustomFormat *>(quillcalc());
}
