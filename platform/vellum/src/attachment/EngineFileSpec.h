#pragma once
// A file specification dictionary of a document, and its embedded file stream.

#include "core/DocObject.h"

#include "vellum/FileSpec.h"
#include "vellum/Ref.h"

#include <map>

namespace nsVellum::engine {

class EngineEmbeddedFile;

class EngineFileSpec final : public CPdfUnknown<IPDFFileSpecification> {
public:
    // Keeps its own reference to obj (an indirect reference or a dictionary).
    EngineFileSpec(DocHandlePtr doc, pdf_obj *obj);
    explicit EngineFileSpec(DocObject obj) : m_object(std::move(obj)) {}

    uint64_t GetID() override;
    IPDFWideString *GetLocalFileName() override;
    bool SetLocalFileName(IPDFWideString *name) override;
    IPDFWideString *GetUnicodeFileName() override;
    bool SetUnicodeFileName(IPDFWideString *name) override;
    IPDFByteString *GetDosFileName() override;
    bool SetDosFileName(IPDFByteString *name) override;
    IPDFByteString *GetMacFileName() override;
    bool SetMacFileName(IPDFByteString *name) override;
    IPDFByteString *GetUnixFileName() override;
    bool SetUnixFileName(IPDFByteString *name) override;
    IPDFWideString *GetDescription() override;
    bool SetDescription(IPDFWideString *text) override;
    bool GetVolatile() override;
    bool SetVolatile(bool isVolatile) override;
    bool GetFileID(uint8_t first[16], uint8_t second[16]) override;
    bool SetFileID(const uint8_t first[16], const uint8_t second[16]) override;
    bool ClearFileID() override;
    IPDFEmbeddedFile *GetEmbeddedFile() override;
    IPDFEmbeddedFile *NewEmbeddedFile() override;

    const DocHandlePtr &doc() const { return m_object.doc(); }
    // An indirect reference to the dictionary, made indirect on first need.
    // Call with the document locked; may throw a MuPDF error.
    pdf_obj *indirectRef(fz_context *ctx) { return m_object.indirectRef(ctx); }
    pdf_obj *object() const { return m_object.get(); }

    // The engine file specification behind a handle of this engine, or null.
    static EngineFileSpec *from(IPDFFileSpecification *fileSpec) { return dynamic_cast<EngineFileSpec *>(fileSpec); }

private:
    ~EngineFileSpec() override;
    pdf_obj *dict(fz_context *ctx) const { return m_object.dict(ctx); }
    IPDFWideString *newTextValue(pdf_obj *key);
    IPDFByteString *newByteValue(pdf_obj *key);
    // Lent: the handle kept for the stream, made on first need.
    IPDFEmbeddedFile *embeddedFor(fz_context *ctx, pdf_obj *stream);

    DocObject m_object;
    // Handed out without a reference for the caller: kept for this object's life.
    std::map<int, Ref<IPDFEmbeddedFile>> m_embedded;
};

// The string object naming the file of a file specification (string or
// dictionary): /UF, else /F, else the platform names. Null when there is none.
pdf_obj *fileSpecName(fz_context *ctx, pdf_obj *fileSpec);

} // namespace nsVellum::engine
