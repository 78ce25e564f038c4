/*
 * Passes the engine object, with or without a page, to the base class and asks the engine for its
 * ID on every call.
 */
#include "GXPDFIdentity.h"

GXPDFIdentity::GXPDFIdentity(nsVellum::IPDFObject *pdfObject)
    : GXPDFPageObject(pdfObject)
{
}

GXPDFIdentity::GXPDFIdentity(nsVellum::IPDFObject *pdfObject, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, std::move(page))
{
}

uint64_t GXPDFIdentity::ID() const
{
    nsVellum::IPDFObject *object = pdfIdentityObject();
    return object ? object->GetID() : 0;
}
