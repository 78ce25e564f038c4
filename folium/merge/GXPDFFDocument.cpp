#include "GXPDFFDocument.h"

#include "GXPDFFactory.h"
#include "GXPDFStream.h"

std::shared_ptr<GXPDFFDocument> GXPDFFDocument::pdfObject()
{
    const auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createFdfDocument() : nullptr;
}

bool GXPDFFDocument::open(const std::shared_ptr<GXPDFStream> &stream)
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && stream && fdf->Open(stream->pdfObject());
}

bool GXPDFFDocument::saveAs(const std::shared_ptr<GXPDFStream> &stream)
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && stream && fdf->SaveAs(stream->pdfObject());
}

bool GXPDFFDocument::close()
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && fdf->Close();
}
