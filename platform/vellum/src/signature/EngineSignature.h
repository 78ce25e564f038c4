#pragma once
// Signature dictionaries, lock dictionaries and signature fields of an engine
// document, and what a save needs to know about signed revisions.

#include "annot/EngineDescriptors.h"

#include "vellum/Signature.h"

#include <string>

namespace nsVellum::engine {

class EngineSignature final : public CPdfUnknown<IPDFSignature> {
public:
    // field: the signature field whose /V this is (may be null).
    static EngineSignature *create(const DocHandlePtr &doc, pdf_obj *signature, pdf_obj *field);

    uint64_t GetID() override { return m_sig->id(); }
    IPDFWideString *GetLocation() override { return textAt("Location"); }
    bool SetLocation(IPDFWideString *text) override { return setTextAt("Location", text); }
    IPDFWideString *GetReason() override { return textAt("Reason"); }
    bool SetReason(IPDFWideString *text) override { return setTextAt("Reason", text); }
    IPDFWideString *GetSignedTime() override { return textAt("M"); }
    bool SetSignedTime(IPDFWideString *text) override { return setTextAt("M", text); }
    IPDFWideString *GetContactInfo() override { return textAt("ContactInfo"); }
    bool SetContactInfo(IPDFWideString *text) override { return setTextAt("ContactInfo", text); }
    IPDFByteString *GetFilter() override { return nameAt("Filter"); }
    bool SetFilter(IPDFByteString *name) override { return setNameAt("Filter", name); }
    IPDFByteString *GetSubFilter() override { return nameAt("SubFilter"); }
    bool SetSubFilter(IPDFByteString *name) override { return setNameAt("SubFilter", name); }
    IPDFWideString *GetAuthor() override { return textAt("Name"); }
    bool SetAuthor(IPDFWideString *text) override { return setTextAt("Name", text); }
    IPDFIntegerCollection *GetChanges() override;
    bool SetChanges(IPDFIntegerCollection *changes) override;
    IPDFByteStringCollection *GetCertificateChain() override;
    bool SetCertificateChain(IPDFByteStringCollection *certificates) override;
    IPDFOffsetCollection *GetByteRange() override;
    TPDFByteSpan GetByteRangeOffset() override { return offsets().byteRange; }
    TPDFByteSpan GetContentsOffset() override { return offsets().contents; }
    IPDFBuffer *GetContent() override;
    uint32_t GetModificationStatus() override;

private:
    EngineSignature(AnnotObjectPtr sig, AnnotObjectPtr field) : m_sig(std::move(sig)), m_field(std::move(field)) {}
    ~EngineSignature() override = default;

    struct Offsets {
        TPDFByteSpan byteRange;
        TPDFByteSpan contents;
    };
    Offsets offsets();
    IPDFWideString *textAt(const char *key);
    bool setTextAt(const char *key, IPDFWideString *text);
    IPDFByteString *nameAt(const char *key);
    bool setNameAt(const char *key, IPDFByteString *name);

    AnnotObjectPtr m_sig;
    AnnotObjectPtr m_field;
};

class EngineSigFieldLock final : public CPdfUnknown<IPDFSigFieldLock> {
public:
    static EngineSigFieldLock *create(const DocHandlePtr &doc, pdf_obj *lock);

    uint64_t GetID() override { return m_lock->id(); }
    uint32_t GetLockState() override;
    bool SetLockState(uint32_t action) override;
    IPDFWideStringCollection *GetNames() override;
    bool SetNames(IPDFWideStringCollection *names) override;

private:
    explicit EngineSigFieldLock(AnnotObjectPtr lock) : m_lock(std::move(lock)) {}
    ~EngineSigFieldLock() override = default;
    AnnotObjectPtr m_lock;
};

class EngineFieldSig final : public CPdfUnknown<IPDFFieldSig> {
public:
    // Null (InvalidOperation) when the field is not a signature field.
    static EngineFieldSig *create(const AnnotObjectPtr &field);

    uint64_t GetID() override { return m_field->id(); }
    IPDFSignature *GetSignatureValue() override;
    IPDFSigFieldLock *GetFieldLock() override;
    IPDFSigFieldLock *NewFieldLock() override;
    bool RemoveFieldLock() override;
    IPDFSignature *NewSignature(int32_t size) override;

private:
    explicit EngineFieldSig(AnnotObjectPtr field) : m_field(std::move(field)) {}
    ~EngineFieldSig() override = default;
    AnnotObjectPtr m_field;
};

namespace signature {

// The width reserved for the /ByteRange text: "[0 " and three ten-digit
// numbers with their separators and "]".
constexpr int64_t kByteRangeWidth = 36;

// Where object `num` starts in the opened file, from the sections read from
// it (not the unsaved one); false for an object of an object stream, a new
// object or a document without a file. Call with the document locked.
bool fileOffsetOf(fz_context *ctx, pdf_document *doc, int num, int64_t *offset);

// The spans of "[...]" after /ByteRange and "<...>" after /Contents in the
// text of the object at `offset` of the opened file; false when either is
// missing. Locked.
bool scanSignatureObject(fz_context *ctx, pdf_document *doc, int64_t offset, TPDFByteSpan *byteRange,
                         TPDFByteSpan *contents);
// The same over bytes at hand (an object's text from its "N G obj"); the
// spans are relative to them.
bool scanSignatureText(const unsigned char *text, size_t length, TPDFByteSpan *byteRange, TPDFByteSpan *contents);

// Whether a signature field of the opened file holds a signature read from
// it: such a file is saved as an incremental update. Locked; never throws.
bool holdsSignedRevision(fz_context *ctx, pdf_document *doc);

} // namespace signature

} // namespace nsVellum::engine
