/*
 * Holds one reference to a script object of the library and passes it on to a typed wrapper. The
 * constructor parses text into an object; quillcalcWithJavaScript then picks the typed wrapper by
 * the reported type and gives up its claim. The pointer stays set after that, so the ownership
 * flag, not the pointer, decides who calls Release. The accessors read through the virtual
 * quillcalc(), so a subclass may keep its object elsewhere, and they answer 0 or a null string
 * when there is none.
 */
#include "MVQuillcalc.h"

#include "MVQuillcalcCalculate.h"
#include "MVQuillcalcFormat.h"
#include "MVQuillcalcValidate.h"
#include "fieldscript/strings/MVPDFExtensions.h"

#include <quillcalc/Quillcalc.h>

std::shared_ptr<MVQuillcalc> MVQuillcalc::quillcalcWithJavaScriptFormatTypeCheckOnKeyStroke(const QString &javaScript,
                                                                                            qint64 formatType,
                                                                                            bool checkOnKeyStroke)
{
    return std::make_shared<MVQuillcalc>(javaScript, formatType, checkOnKeyStroke);
}

MVQuillcalc::MVQuillcalc(const QString &javaScript, qint64 formatType, bool checkOnKeyStroke)
{
    // A null text converts to an empty wide string, like an empty one.
    m_quillcalc = nsQuillcalc::Quillcalc::GetInstance(
        wideString(javaScript), nsQuillcalc::Quillcalc::Type(quint32(formatType)), checkOnKeyStroke);
    m_owned = true;
}

MVQuillcalc::~MVQuillcalc()
{
    if (m_owned && m_quillcalc)
        m_quillcalc->Release();
}

nsQuillcalc::Quillcalc *MVQuillcalc::quillcalc() const { return m_quillcalc; }

void MVQuillcalc::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // Setting the same object again must not release it, as it would be kept and freed at once.
    if (quillcalc == m_quillcalc)
        return;
    nsQuillcalc::Quillcalc *previous = std::exchange(m_quillcalc, quillcalc);
    if (m_owned && previous)
        previous->Release();
    m_owned = true;
}

qint64 MVQuillcalc::type() const
{
    nsQuillcalc::Quillcalc *object = quillcalc();
    return object ? qint64(quint32(object->GetType())) : 0;
}

QString MVQuillcalc::javaScriptString() const
{
    nsQuillcalc::Quillcalc *object = quillcalc();
    return object ? string(object->GetJavaScript()) : QString();
}

std::shared_ptr<MVQuillcalc> MVQuillcalc::quillcalcWithJavaScript()
{
    // After a hand-over the pointer is still set but no longer owned; a second wrapper on it would
    // release the same reference twice.
    if (!m_owned || !m_quillcalc)
        return nullptr;
    std::shared_ptr<MVQuillcalc> typed;
    switch (type()) {
    case nsQuillcalc::Quillcalc::TypeFormat:
        typed = MVQuillcalcFormat::quillcalcFormatWithQuillcalc(m_quillcalc);
        break;
    case nsQuillcalc::Quillcalc::TypeValidate:
        typed = MVQuillcalcValidate::quillcalcValidateWithQuillcalc(m_quillcalc);
        break;
    case nsQuillcalc::Quillcalc::TypeCalculate:
        typed = MVQuillcalcCalculate::quillcalcCalculateWithQuillcalc(m_quillcalc);
        break;
    default:
        break;
    }
    // Cleared only on success: if no typed wrapper was made, the destructor here still has to
    // release the object.
    if (typed)
        m_owned = false; // the typed wrapper holds the reference now
    return typed;
}

std::wstring MVQuillcalc::wideString(const QString &string)
{
    std::wstring wide;
    fieldscript::MVPDFExtensions::NSStringToSTLWStringDestWString(string, wide);
    return wide;
}

QString MVQuillcalc::string(const std::wstring &wide) { return fieldscript::MVPDFExtensions::wstringToNSString(wide); }
