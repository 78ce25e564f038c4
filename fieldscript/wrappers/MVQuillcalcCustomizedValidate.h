/*
 * Declares a wrapper whose single library object lives in a smart pointer of its own, with
 * quillcalc() and setQuillcalc() overridden to work on that pointer.
 */
#pragma once
// A validation script of the user's own (validate kind 1).

#include "MVQuillcalcValidate.h"

#include <quillcalc/QuillcalcCustomizedValidate.h>
#include <quillcalc/QuillcalcPtr.h>

class MVQuillcalcCustomizedValidate : public MVQuillcalcValidate {
public:
    static std::shared_ptr<MVQuillcalcCustomizedValidate>
    quillcalcCustomizedValidateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcCustomizedValidate> defaultQuillcalcCustomizedValidate();
    // Takes over one reference of the object.
    explicit MVQuillcalcCustomizedValidate(nsQuillcalc::Quillcalc *quillcalc);

    nsQuillcalc::Quillcalc *quillcalc() const override;
    // The reference passes over in every case: a refused object is released, and the one held
    // before stays.
    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 validateType() const override { return 1; }

    QString customizedScriptStringValue() const;
    void setCustomizedScriptStringValue(const QString &value);
    nsQuillcalc::QuillcalcCustomizedValidate *quillcalcCustomizedValidate() const;

private:
    // Holds the only reference this wrapper owns; it is null after setQuillcalc(nullptr) or a
    // constructor call with a wrong kind.
    nsQuillcalc::scoped_ptr<nsQuillcalc::QuillcalcCustomizedValidate, nsQuillcalc::CallRelease> m_quillcalcPtr;
};
