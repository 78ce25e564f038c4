#pragma once
// One state entry of an appearance dictionary: kind 0 a single form, any
// other value an on/off pair.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>
#include <vellum/Ref.h>

class GXPDFAPObject : public GXPDFObject {
public:
    explicit GXPDFAPObject(nsVellum::IPDFAPObject *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFAPObject *pdfAPObject() const { return pdfObjectAs<nsVellum::IPDFAPObject>(); }
    quint32 kind() const { return pdfAPObject()->GetKind(); }
};
