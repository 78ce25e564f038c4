#pragma once
// What a document tells its one delegate (the document view controller).

#include "core/GXPDFObject.h"

#include <cstddef>

class GXPDFDocument;

class GXPDFDocumentDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfDocumentDocumentWillClose(GXPDFDocument *, std::nullptr_t) {}
    virtual void pdfDocumentDocumentDidClose(GXPDFDocument *, std::nullptr_t) {}
    virtual void pdfDocumentDocumentWillSave(GXPDFDocument *, std::nullptr_t) {}
    // After every save, successful or not.
    virtual void pdfDocumentDocumentDidSave(GXPDFDocument *, std::nullptr_t) {}
    virtual void pdfDocumentModifyScale(GXPDFDocument *, float) {}
    virtual void pdfDocumentModifySecurity(GXPDFDocument *, std::nullptr_t) {}
};
