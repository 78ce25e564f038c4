#pragma once
// A form field of an engine document (its terminal field dictionary).

#include "EngineDocument.h"

#include "vellum/AcroForm.h"

namespace nsVellum::engine {

class EngineField final : public CPdfUnknown<IPDFField> {
public:
    // A new handle on the field dictionary (one reference for the caller).
    static EngineField *create(EngineDocument *document, fz_context *ctx, pdf_obj *field);

    uint64_t GetID() override;
    IPDFWideString *GetFullName() override;
    int32_t GetFieldType() override;
    IPDFReadOnlyCollection<IPDFAnnot *> *GetWidgets() override; // EngineField+Widgets.cpp

    pdf_obj *object() const { return m_field.get(); }

private:
    EngineField(EngineDocument *document, fz_context *ctx, pdf_obj *field);
    ~EngineField() override;

    EngineDocument *m_document;
    uint64_t m_generation;
    KeptObject m_field;
};

} // namespace nsVellum::engine
