#pragma once
// The appearance dictionary of an annotation or widget. States: 0 normal,
// 1 rollover, 2 down.

#include "GXPDFAPAlternate.h"
#include "GXPDFAPUnique.h"

class GXPDFAppearance : public GXPDFObject {
public:
    explicit GXPDFAppearance(nsVellum::IPDFAppearance *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFAppearance *pdfAppearance() const { return pdfObjectAs<nsVellum::IPDFAppearance>(); }

    // The form as the state's single appearance; null when refused.
    std::shared_ptr<GXPDFAPUnique> newAPCommonForm(quint32 state, const std::shared_ptr<GXPDFForm> &form);
    // An on/off pair; status true makes the on key current.
    std::shared_ptr<GXPDFAPAlternate> newAPWithOptionsOnKeyOnStreamOffKeyOffStreamStatus(
        quint32 state, const QString &onKey, const std::shared_ptr<GXPDFForm> &onStream, const QString &offKey,
        const std::shared_ptr<GXPDFForm> &offStream, bool status);
    // A GXPDFAPUnique for kind 0, a GXPDFAPAlternate otherwise; null when unset.
    std::shared_ptr<GXPDFAPObject> appearance(quint32 state) const;
    bool clear();
};
