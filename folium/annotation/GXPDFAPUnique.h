#pragma once
// A state entry with one form.

#include "GXPDFAPObject.h"

#include <memory>

class GXPDFForm;

class GXPDFAPUnique : public GXPDFAPObject {
public:
    explicit GXPDFAPUnique(nsVellum::IPDFAPUnique *pdfObject) : GXPDFAPObject(pdfObject) {}
    nsVellum::IPDFAPUnique *pdfAPUnique() const { return pdfObjectAs<nsVellum::IPDFAPUnique>(); }
    // Null when the entry holds no form.
    std::shared_ptr<GXPDFForm> stream() const;
};
