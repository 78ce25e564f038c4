/*
 * Wraps a library calculation script so that its text can be read and written as a QString. The
 * factory and the default maker both go through the constructor, which hands the object to
 * setQuillcalc; from there m_quillcalcPtr owns it. The script accessors ask
 * quillcalcCustomizedCalculate() for the object each time and do nothing, or give a null string,
 * when there is none.
 */
#include "MVQuillcalcCustomizedCalculate.h"

#include <quillcalc/QuillcalcCustomizedCalculate.h>

using nsQuillcalc::QuillcalcCustomizedCalculate;

std::shared_ptr<MVQuillcalcCustomizedCalculate>
MVQuillcalcCustomizedCalculate::quillcalcCustomizedCalculateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // A refused object is not released here, so its reference stays with the caller; only an
    // accepted one passes to the wrapper.
    if (!dynamic_cast<QuillcalcCustomizedCalculate *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcCustomizedCalculate>(quillcalc);
}

std::shared_ptr<MVQuillcalcCustomizedCalculate> MVQuillcalcCustomizedCalculate::defaultQuillcalcCustomizedCalculate()
{
    return std::make_shared<MVQuillcalcCustomizedCalculate>(QuillcalcCustomizedCalculate::GetInstance());
}

MVQuillcalcCustomizedCalculate::MVQuillcalcCustomizedCalculate(nsQuillcalc::Quillcalc *quillcalc)
{
    setQuillcalc(quillcalc);
}

nsQuillcalc::Quillcalc *MVQuillcalcCustomizedCalculate::quillcalc() const { return m_quillcalcPtr.get(); }

void MVQuillcalcCustomizedCalculate::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *typed = dynamic_cast<QuillcalcCustomizedCalculate *>(quillcalc);
    // Null gets past this test and empties the wrapper, while a wrong kind leaves the object held
    // so far in place.
    if (quillcalc && !typed) {
        quillcalc->Release(); // not of this kind: given back at once
        return;
    }
    m_quillcalcPtr.reset(typed);
}

QString MVQuillcalcCustomizedCalculate::customizedScript() const
{
    QuillcalcCustomizedCalculate *object = quillcalcCustomizedCalculate();
    return object ? string(object->GetCalculateScript()) : QString();
}

void MVQuillcalcCustomizedCalculate::setCustomizedScript(const QString &value)
{
    if (QuillcalcCustomizedCalculate *object = quillcalcCustomizedCalculate())
        object->SetCalculateScript(wideString(value));
}

QuillcalcCustomizedCalculate *MVQuillcalcCustomizedCalculate::quillcalcCustomizedCalculate() const
{
    return dynamic_cast<QuillcalcCustomizedCalculate *>(quillcalc());
}
