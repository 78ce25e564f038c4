#pragma once

#include "vellum/FdfDocument.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <mutex>

namespace nsVellum::engine {

class EngineFdfDocument final : public CPdfUnknown<IFDFDocument> {
public:
    bool Open(IPDFStream *stream) override;
    bool SaveAs(IPDFStream *stream) override;
    bool Close() override;

    // For the engine's form import and export: the FDF's objects, under lock().
    static EngineFdfDocument *from(IFDFDocument *document) { return dynamic_cast<EngineFdfDocument *>(document); }
    std::recursive_mutex &lock() { return m_mutex; }
    pdf_document *pdf() const { return m_pdf; }
    // Takes over a document the engine built (the form's export).
    void adopt(fz_context *ctx, pdf_document *doc);

private:
    ~EngineFdfDocument() override;

    std::recursive_mutex m_mutex;
    pdf_document *m_pdf = nullptr;
};

} // namespace nsVellum::engine
