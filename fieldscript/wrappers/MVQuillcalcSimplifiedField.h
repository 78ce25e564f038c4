/*
 * Declares a wrapper that owns its library object through a smart pointer of its own and presents
 * the field names and the expression as Qt types.
 */
#pragma once
// A calculation in simplified field notation (calculate kind 1).

#include "MVQuillcalcCalculate.h"

#include <QStringList>

#include <quillcalc/QuillcalcSimplifiedField.h>
#include <quillcalc/QuillcalcPtr.h>

class MVQuillcalcSimplifiedField : public MVQuillcalcCalculate {
public:
    static std::shared_ptr<MVQuillcalcSimplifiedField>
    quillcalcSimplifiedFieldWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcSimplifiedField> defaultQuillcalcSimplifiedField();
    // Takes over one reference of the object.
    explicit MVQuillcalcSimplifiedField(nsQuillcalc::Quillcalc *quillcalc);

    nsQuillcalc::Quillcalc *quillcalc() const override;
    // The caller gives up its reference in every case, even when the object is of another class
    // and gets released.
    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 calculateType() const override { return 1; }

    QStringList simplelifieldFields() const;
    // Has no effect on a wrapper without an object, and gives no sign of it.
    void setSimplelifieldFields(const QStringList &value);
    QString expression() const;
    void setExpression(const QString &value);
    nsQuillcalc::QuillcalcSimplifiedField *quillcalcSimplifiedField() const;

private:
    nsQuillcalc::scoped_ptr<nsQuillcalc::QuillcalcSimplifiedField, nsQuillcalc::CallRelease> m_quillcalcPtr;
};
