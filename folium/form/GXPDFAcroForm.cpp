#include "GXPDFAcroForm.h"

#include "GXPDFDocument.h"

GXPDFAcroForm::GXPDFAcroForm(nsVellum::IPDFAcroForm *pdfObject)
    : GXPDFDocObject(pdfObject)
{
}

GXPDFAcroForm::~GXPDFAcroForm() = default;

std::shared_ptr<GXPDFAcroForm> GXPDFAcroForm::pdfObject(GXPDFDocument *document)
{
    return document ? document->docAcroForm() : nullptr;
}
