/*
 * Wraps a library calculation given as an expression with a list of field names. Every way of
 * making the wrapper ends in setQuillcalc, which stores an object of the right class in
 * m_quillcalcPtr and releases any other. The field list and the expression are separate properties
 * here: setting one does not touch or check the other. Without an object, reads come back empty
 * and writes are ignored.
 */
#include "MVQuillcalcSimplifiedField.h"

#include <quillcalc/QuillcalcSimplifiedField.h>

using nsQuillcalc::QuillcalcSimplifiedField;

std::shared_ptr<MVQuillcalcSimplifiedField>
MVQuillcalcSimplifiedField::quillcalcSimplifiedFieldWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // Null and objects of another class are turned away before the wrapper could take over a
    // reference.
    if (!dynamic_cast<QuillcalcSimplifiedField *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcSimplifiedField>(quillcalc);
}

std::shared_ptr<MVQuillcalcSimplifiedField> MVQuillcalcSimplifiedField::defaultQuillcalcSimplifiedField()
{
    return std::make_shared<MVQuillcalcSimplifiedField>(QuillcalcSimplifiedField::GetInstance());
}

MVQuillcalcSimplifiedField::MVQuillcalcSimplifiedField(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

nsQuillcalc::Quillcalc *MVQuillcalcSimplifiedField::quillcalc() const { return m_quillcalcPtr.get(); }

void MVQuillcalcSimplifiedField::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    auto *typed = dynamic_cast<QuillcalcSimplifiedField *>(quillcalc);
    // Only a non-null object of the wrong class stops here; null goes on and clears the wrapper.
    if (quillcalc && !typed) {
        quillcalc->Release(); // not of this kind: given back at once
        return;
    }
    m_quillcalcPtr.reset(typed);
}

QStringList MVQuillcalcSimplifiedField::simplelifieldFields() const
{
    QStringList fields;
    if (QuillcalcSimplifiedField *object = quillcalcSimplifiedField()) {
        nsQuillcalc::FieldList wide;
        // The library fills a list supplied by the caller, so the names are copied out as QStrings
        // in a second step.
        object->GetFields(wide);
        for (const std::wstring &name : wide)
            fields.append(string(name));
    }
    return fields;
}

void MVQuillcalcSimplifiedField::setSimplelifieldFields(const QStringList &value)
{
    QuillcalcSimplifiedField *object = quillcalcSimplifiedField();
    if (!object)
        return;
    nsQuillcalc::FieldList wide;
    for (const QString &name : value)
        wide.push_back(wideString(name));
    // Names go over in the order given, repeats included, and an empty list is passed on as well.
    object->SetFields(wide);
}

QString MVQuillcalcSimplifiedField::expression() const
{
    QuillcalcSimplifiedField *object = quillcalcSimplifiedField();
    return object ? string(object->GetExpression()) : QString();
}

void MVQuillcalcSimplifiedField::setExpression(const QString &value)
{
    if (QuillcalcSimplifiedField *object = quillcalcSimplifiedField())
        object->SetExpression(wideString(value));
}

QuillcalcSimplifiedField *MVQuillcalcSimplifiedField::quillcalcSimplifiedField() const
{
    return dynamic_cast<QuillcalcSimplifiedField *>(quillcalc());
}
