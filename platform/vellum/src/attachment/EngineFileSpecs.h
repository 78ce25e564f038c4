#pragma once
// The document's attached files: the EmbeddedFiles name tree, read anew on
// every call and written back as one sorted leaf. Names cross the interface
// as UTF-8 and are stored as PDF text strings; they are compared decoded, so
// a key written as UTF-16 and one written in PDFDocEncoding name one file.
// Readers search the tree by comparing keys: keys we write share one
// encoding (UTF-16BE when any name of the tree needs it) and the leaf is
// sorted by the keys' bytes. Other writers' keys keep their bytes.

#include "core/DocHandle.h"

#include "vellum/FileSpec.h"
#include "vellum/Ref.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nsVellum::engine {

class EngineFileSpecs final : public CPdfUnknown<IPDFFileSpecs> {
public:
    explicit EngineFileSpecs(DocHandlePtr doc) : m_doc(std::move(doc)) {}

    uint32_t GetSize() override;
    bool Clear() override;
    IPDFByteString *GetFileName(uint32_t index) override;
    IPDFFileSpecification *GetFile(uint32_t index) override;
    IPDFFileSpecification *GetFileByName(IPDFByteString *name) override;
    bool Append(IPDFByteString *name, IPDFFileSpecification *fileSpec) override;
    bool Modify(IPDFByteString *name, IPDFFileSpecification *fileSpec) override;
    bool Rename(IPDFByteString *oldName, IPDFByteString *newName) override;
    bool RemoveAt(uint32_t index) override;
    bool RemoveByName(IPDFByteString *name) override;

private:
    ~EngineFileSpecs() override;

    struct Entry {
        std::string name;           // decoded, UTF-8
        std::string key;            // as stored: the tree's sort key
        pdf_obj *fileSpec = nullptr; // kept
        bool ours = false;          // a key this engine encodes
    };
    using Entries = std::vector<Entry>;

    // Reads the tree (with the document locked); false on a damaged tree.
    bool read(fz_context *ctx, Entries &out);
    // Writes the entries as the document's tree, sorted by their keys.
    bool write(fz_context *ctx, Entries &entries);
    static void drop(fz_context *ctx, Entries &entries);
    static uint64_t specKey(fz_context *ctx, pdf_obj *fileSpec);
    // Lent: the handle kept for the file specification, made on first need.
    IPDFFileSpecification *specFor(fz_context *ctx, pdf_obj *fileSpec);
    static int find(const Entries &entries, const std::string &name);
    // Puts fileSpec under name: as a new entry, or (replace) in place of the
    // one already there.
    bool put(IPDFByteString *name, IPDFFileSpecification *fileSpec, bool replace);

    DocHandlePtr m_doc;
    // Everything handed out lives as long as this list; a name until the
    // next GetFileName of the same file specification.
    std::map<uint64_t, Ref<IPDFFileSpecification>> m_specs;
    std::map<uint64_t, Ref<IPDFByteString>> m_names;
};

} // namespace nsVellum::engine
