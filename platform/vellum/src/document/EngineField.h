#pragma once
// A form field of an engine document (its terminal field dictionary).

#include "EngineDocument.h"
#include "core/DocObject.h"

#include "vellum/AcroForm.h"

namespace nsVellum::engine {

class EngineField final : public CPdfUnknown<IPDFField> {
public:
    // A new handle on the field dictionary (one reference for the caller);
    // null (last error set) when the document has nothing open.
    static EngineField *create(EngineDocument *document, pdf_obj *field);

    uint64_t GetID() override;
    IPDFWideString *GetFullName() override;
    int32_t GetFieldType() override;
    IPDFReadOnlyCollection<IPDFAnnot *> *GetWidgets() override; // EngineField+Widgets.cpp

    pdf_obj *object() const { return m_field.get(); }

private:
    explicit EngineField(DocObject field) : m_field(std::move(field)) {}
    ~EngineField() override = default;

    DocObject m_field;
};

} // namespace nsVellum::engine
