#pragma once
// Destinations read from and written into PDF objects.

#include "core/DocHandle.h"

#include "vellum/Destination.h"

#include <optional>
#include <string>

namespace nsVellum::engine {

class EngineDestination final : public CPdfUnknown<IPDFDestination> {
public:
    EngineDestination(std::optional<std::string> name, const PDFDestination &record)
        : m_name(std::move(name)), m_record(record) {}
    PDFDestination GetPdfDestination() override { return m_record; }
    IPDFByteString *GetName() override;

private:
    ~EngineDestination() override = default;
    std::optional<std::string> m_name;
    PDFDestination m_record;
};

// Reads an explicit destination array (page reference or page index, view).
IPDFDestination::PDFDestination recordFromArray(fz_context *ctx, pdf_document *doc, pdf_obj *array);

// A destination object for a PDF destination (array, name, string, or a
// dictionary with /D); named ones are resolved against the document. Null
// when obj is not a destination. Call with the document locked.
IPDFDestination *newDestinationFromPdf(fz_context *ctx, pdf_document *doc, pdf_obj *obj);

// A new PDF object for any destination (the caller drops it): a string for a
// named destination, otherwise an explicit array. Null on failure.
pdf_obj *pdfFromDestination(fz_context *ctx, pdf_document *doc, IPDFDestination *dest);

} // namespace nsVellum::engine
