/*
 * Wraps a library calculation made of an operation number and a list of field names. The
 * constructor passes its object to setQuillcalc, which keeps it in m_quillcalcPtr or releases it
 * if the class is wrong. The accessors convert numbers to the library's 32-bit width and names
 * between QString and wide strings, one by one and in order.
 */
#include "MVQuillcalcEvaluate.h"

#include <quillcalc/QuillcalcEvaluate.h>

using nsQuillcalc::QuillcalcEvaluate;

std::shared_ptr<MVQuillcalcEvaluate>
MVQuillcalcEvaluate::quillcalcEvaluateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // On a null result the caller still owns its reference, because nothing here has released it.
    if (!dynamic_cast<QuillcalcEvaluate *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcEvaluate>(quillcalc);
}

std::shared_ptr<MVQuillcalcEvaluate> MVQuillcalcEvaluate::defaultQuillcalcEvaluate()
{
    return std::make_shared<MVQuillcalcEvaluate>(QuillcalcEvaluate::GetInstance());
}

MVQuillcalcEvaluate::MVQuillcalcEvaluate(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

nsQuillcalc::Quillcalc *MVQuillcalcEvaluate::quillcalc() const { return m_quillcalcPtr.get(); }

void MVQuillcalcEvaluate::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *typed = dynamic_cast<QuillcalcEvaluate *>(quillcalc);
    if (quillcalc && !typed) {
        quillcalc->Release(); // not of this kind: given back at once
        return;
    }
    m_quillcalcPtr.reset(typed);
}

qint64 MVQuillcalcEvaluate::calculateEvaluateType() const
{
    QuillcalcEvaluate *object = quillcalcEvaluate();
    // An empty wrapper answers 0, so test quillcalcEvaluate() when it matters whether an object is
    // there.
    return object ? qint64(object->GetEvaluateType()) : 0;
}

void MVQuillcalcEvaluate::setCalculateEvaluateType(qint64 value)
{
    // Narrowing to 32 bits wraps around: 4294967297 would reach the library as 1, and -1 as
    // 4294967295.
    if (QuillcalcEvaluate *object = quillcalcEvaluate())
        object->SetEvaluateType(quint32(value));
}

QStringList MVQuillcalcEvaluate::evaluateFields() const
{
    QStringList fields;
    if (QuillcalcEvaluate *object = quillcalcEvaluate()) {
        nsQuillcalc::FieldList wide;
        object->GetFields(wide);
        for (const std::wstring &name : wide)
            fields.append(string(name));
    }
    return fields;
}

void MVQuillcalcEvaluate::setEvaluateFields(const QStringList &value)
{
    QuillcalcEvaluate *object = quillcalcEvaluate();
    if (!object)
        return;
    nsQuillcalc::FieldList wide;
    for (const QString &name : value)
        wide.push_back(wideString(name));
    // An empty list is passed on like any other, and duplicate names are not filtered out.
    object->SetFields(wide);
}

QuillcalcEvaluate *MVQuillcalcEvaluate::quillcalcEvaluate() const
{
    return dynamic_cast<QuillcalcEvaluate *>(quillcalc());
}
