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
    // The on/off pairs of several states under one on key and one /AS, each
    // form's drawn content written first (one engine call). False, nothing
    // installed, when refused; *generated whether every form's content was written.
    struct StatePair {
        quint32 state = 0;
        std::shared_ptr<GXPDFForm> on;
        std::shared_ptr<GXPDFForm> off;
    };
    bool newAPStatePairs(const QList<StatePair> &pairs, const QString &onKey, const QString &offKey, bool status,
                         bool *generated);
    // A GXPDFAPUnique for kind 0, a GXPDFAPAlternate otherwise; null when unset.
    std::shared_ptr<GXPDFAPObject> appearance(quint32 state) const;
    bool clear();
};
