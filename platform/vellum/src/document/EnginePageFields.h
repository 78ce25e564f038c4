#pragma once
// The form fields with a widget on one page, as a read-only collection.

#include "vellum/AcroForm.h"

#include <vector>

namespace nsVellum::engine {

class EnginePageFieldIterator final : public CPdfUnknown<IPDFIterator<IPDFField *>> {
public:
    // Takes its own references to the fields; stands before the first one.
    explicit EnginePageFieldIterator(const std::vector<IPDFField *> &fields);
    bool Next() override;
    bool Previous() override;
    IPDFField *Get() override;
    bool Equals(IPDFIterator *other) override;
    bool Assign(IPDFIterator *other) override;
    IPDFIterator *Clone() override;

private:
    ~EnginePageFieldIterator() override;
    std::vector<IPDFField *> m_fields;
    int64_t m_position = -1;
};

class EnginePageFields final : public CPdfUnknown<IPDFPageFields> {
public:
    // Takes over the references in `fields` (one reference for the caller).
    static EnginePageFields *create(std::vector<IPDFField *> fields);

    bool IsEmpty() override { return m_fields.empty(); }
    Iterator *GetBegin() override;
    Iterator *GetEnd() override;
    size_t GetSize() override { return m_fields.size(); }

private:
    explicit EnginePageFields(std::vector<IPDFField *> fields) : m_fields(std::move(fields)) {}
    ~EnginePageFields() override;
    std::vector<IPDFField *> m_fields;
};

} // namespace nsVellum::engine
