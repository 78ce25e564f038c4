/*
 * Declares a wrapper that owns its library object in a typed smart pointer and offers the
 * operation and its fields as plain Qt values.
 */
#pragma once
// An operation over a list of fields (calculate kind 0).

#include "MVQuillcalcCalculate.h"

#include <QStringList>

#include <quillcalc/QuillcalcEvaluate.h>
#include <quillcalc/QuillcalcPtr.h>

class MVQuillcalcEvaluate : public MVQuillcalcCalculate {
public:
    static std::shared_ptr<MVQuillcalcEvaluate> quillcalcEvaluateWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc);
    static std::shared_ptr<MVQuillcalcEvaluate> defaultQuillcalcEvaluate();
    // Takes over one reference of the object.
    explicit MVQuillcalcEvaluate(nsQuillcalc::Quillcalc *quillcalc);

    nsQuillcalc::Quillcalc *quillcalc() const override;
    // Takes over the caller's reference whether or not the object is accepted; null empties the
    // wrapper.
    void setQuillcalc(nsQuillcalc::Quillcalc *quillcalc) override;
    qint64 calculateType() const override { return 0; }

    qint64 calculateEvaluateType() const;
    void setCalculateEvaluateType(qint64 value);
    // Builds a new list on each call, so changing the result has no effect on the object until it
    // is passed to setEvaluateFields.
    QStringList evaluateFields() const;
    void setEvaluateFields(const QStringList &value);
    nsQuillcalc::QuillcalcEvaluate *quillcalcEvaluate() const;

private:
    nsQuillcalc::scoped_ptr<nsQuillcalc::QuillcalcEvaluate, nsQuillcalc::CallRelease> m_quillcalcPtr;
};
