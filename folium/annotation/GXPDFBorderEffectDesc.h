/*
 * Passes the border effect's code and intensity straight to the engine's descriptor, keeping no
 * copy, so a read asks the engine again.
 */
#pragma once
// The border effect of an annotation: style code (0 none, 1 cloudy) and intensity.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>

class GXPDFBorderEffectDesc : public GXPDFObject {
public:
    explicit GXPDFBorderEffectDesc(nsVellum::IPDFBorderEffectDesc *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFBorderEffectDesc *pdfBorderEffectDesc() const { return pdfObjectAs<nsVellum::IPDFBorderEffectDesc>(); }

    quint32 borderEffect() const { return pdfBorderEffectDesc()->GetBorderEffect(); }
    void setBorderEffect(quint32 effect) { pdfBorderEffectDesc()->SetBorderEffect(effect); }
    // A whole number on both sides, so a fractional intensity cannot pass through here.
    qint32 intent() const { return pdfBorderEffectDesc()->GetIntent(); }
    void setIntent(qint32 intent) { pdfBorderEffectDesc()->SetIntent(intent); }
};
