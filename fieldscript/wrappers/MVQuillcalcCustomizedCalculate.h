/*
 * Declares a wrapper that owns one library object through a smart pointer of its own, and reaches
 * it through the quillcalc() override and the typed accessor.
 */
#pragma once
// A calculation script of the user's own (calculate kind 2).

#include "MVQuillcalcCalculate.h"

#include <quillcalc/QuillcalcCustomizedCalculate.h>
#include <quillcalc/QuillcalcPtr.h>

class MVQuillcalcCustomizedCalculate : public MVQuillcalcCalculate {
public:
    static std::shared_ptr<MVQuillcalcCustomizedCalculate>
    quillcalcCustomizedCalculateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcCustomizedCalculate> defaultQuillcalcCustomizedCalculate();
    // Takes over one reference of the object.
    explicit MVQuillcalcCustomizedCalculate(nsQuillcalc::Quillcalc *quillcalc);

    nsQuillcalc::Quillcalc *quillcalc() const override;
    // Consumes the reference even when the object is refused, so the caller must not release it
    // afterwards.
    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 calculateType() const override { return 2; }

    QString customizedScript() const;
    void setCustomizedScript(const QString &value);
    nsQuillcalc::QuillcalcCustomizedCalculate *quillcalcCustomizedCalculate() const;

private:
    // Typed to the concrete class, so only an object that passed the cast in setQuillcalc can be
    // stored.
    nsQuillcalc::scoped_ptr<nsQuillcalc::QuillcalcCustomizedCalculate, nsQuillcalc::CallRelease> m_quillcalcPtr;
};
