/*
 * Implements the engine's artifact property interface around one number: the kind is fixed at
 * construction, reads of the other values answer empty, null or zero, and writes are refused with
 * false.
 */
#pragma once
// An artifact property described by its kind alone.

#include <vellum/Content.h>

namespace nsVellum {

class GXPDFContentMarkPropertyImp final : public CPdfUnknown<IPDFContentMarkPropertyForArtifact> {
public:
    explicit GXPDFContentMarkPropertyImp(uint32_t kind) : m_kind(kind) {}
    bool IsEmpty() override { return true; }
    void *GetBegin() override { return nullptr; }
    uint32_t GetSize() override { return 0; }
    bool Get(const char *, void *) override { return false; }
    uint32_t GetKind() override { return m_kind; }
    IPDFByteString *GetType() override { return nullptr; }
    IPDFByteString *GetSubtype() override { return nullptr; }
    bool SetType(const char *) override { return false; }
    bool SetSubtype(const char *) override { return false; }
    PDFRectF GetBound() override { return {}; }
    bool SetBound(const PDFRectF &) override { return false; }
    IPDFUnknown *GetAttached() override { return nullptr; }

private:
    // Private, so the object lives on the heap and ends through its reference count, not by a
    // delete from outside.
    ~GXPDFContentMarkPropertyImp() override = default;
    uint32_t m_kind;
};

} // namespace nsVellum
