/*
 * Wraps a library validation script and passes its text between QString and the library's wide
 * strings. An object comes in through the factory, the default maker or the constructor, and all
 * three end in setQuillcalc, which checks the class and stores it in m_quillcalcPtr. The script
 * accessors then fetch it through the typed getter and tolerate an empty wrapper.
 */
#include "MVQuillcalcCustomizedValidate.h"

#include <quillcalc/QuillcalcCustomizedValidate.h>

using nsQuillcalc::QuillcalcCustomizedValidate;

std::shared_ptr<MVQuillcalcCustomizedValidate>
MVQuillcalcCustomizedValidate::quillcalcCustomizedValidateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // The cast also fails for null, so null gives no wrapper here, whereas the constructor would
    // build an empty one from it.
    if (!dynamic_cast<QuillcalcCustomizedValidate *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcCustomizedValidate>(quillcalc);
}

std::shared_ptr<MVQuillcalcCustomizedValidate> MVQuillcalcCustomizedValidate::defaultQuillcalcCustomizedValidate()
{
    return std::make_shared<MVQuillcalcCustomizedValidate>(QuillcalcCustomizedValidate::GetInstance());
}

MVQuillcalcCustomizedValidate::MVQuillcalcCustomizedValidate(nsQuillcalc::Quillcalc *quillcalc)
{
    setQuillcalc(quillcalc);
}

nsQuillcalc::Quillcalc *MVQuillcalcCustomizedValidate::quillcalc() const { return m_quillcalcPtr.get(); }

void MVQuillcalcCustomizedValidate::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *typed = dynamic_cast<QuillcalcCustomizedValidate *>(quillcalc);
    // After this branch typed is either the checked object or null, and null clears the pointer
    // below.
    if (quillcalc && !typed) {
        quillcalc->Release(); // not of this kind: given back at once
        return;
    }
    m_quillcalcPtr.reset(typed);
}

QString MVQuillcalcCustomizedValidate::customizedScriptStringValue() const
{
    QuillcalcCustomizedValidate *object = quillcalcCustomizedValidate();
    return object ? string(object->GetValidateScript()) : QString();
}

void MVQuillcalcCustomizedValidate::setCustomizedScriptStringValue(const QString &value)
{
    if (QuillcalcCustomizedValidate *object = quillcalcCustomizedValidate())
        object->SetValidateScript(wideString(value));
}

QuillcalcCustomizedValidate *MVQuillcalcCustomizedValidate::quillcalcCustomizedValidate() const
{
    return dynamic_cast<QuillcalcCustomizedValidate *>(quillcalc());
}
