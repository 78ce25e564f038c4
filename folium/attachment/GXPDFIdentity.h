#pragma once
// Base of model objects over identified engine objects: every wrapper of one
// engine object answers the same ID.

#include "core/GXPDFPageObject.h"

#include <vellum/Object.h>

class GXPDFIdentity : public GXPDFPageObject {
public:
    explicit GXPDFIdentity(nsVellum::IPDFObject *pdfObject = nullptr);
    GXPDFIdentity(nsVellum::IPDFObject *pdfObject, std::shared_ptr<GXPDFPage> page);

    using GXPDFPageObject::pdfObject;
    nsVellum::IPDFObject *pdfIdentityObject() const { return pdfObjectAs<nsVellum::IPDFObject>(); }
    // 0 without engine object.
    uint64_t ID() const;
};
