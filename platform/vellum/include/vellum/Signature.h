#pragma once
// Signature fields: the signature dictionary in a field's /V, the lock
// dictionary in its /Lock, and the field seen as a signature field.
//
// A signature field is reached from its IPDFField through QueryProperty with
// IID_IPDFFieldSig (one reference for the caller); a field of another kind
// answers false. Offsets describe the file the document was opened from and
// are empty (length 0) when the dictionary is not in that file as a plain
// object, or its text cannot be found there.

#include "Action.h"
#include "Annot.h"
#include "Collection.h"
#include "Export.h"
#include "Object.h"
#include "Strings.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocument;

// Bytes of a file: where they start and how many there are.
struct TPDFByteSpan {
    int64_t location = 0;
    int64_t length = 0;
};

using IPDFByteStringCollection = IPDFReadOnlyCollection<IPDFByteString *>;
using IPDFOffsetCollection = IPDFReadOnlyCollection<int64_t>;

// What happened to a signed document since it was signed.
namespace SignatureModification {
constexpr uint32_t Unchanged = 0; // the signed bytes are the whole file
constexpr uint32_t Allowed = 1;   // later updates change only what signing allows
constexpr uint32_t Broken = 2;    // anything else
} // namespace SignatureModification

// /Lock /Action.
namespace SigFieldLockAction {
constexpr uint32_t All = 0, Include = 1, Exclude = 2;
} // namespace SigFieldLockAction

// A signature dictionary (/Type /Sig); its ID is the dictionary's.
class IPDFSignature : public IPDFObject {
public:
    virtual IPDFWideString *GetLocation() = 0;
    virtual bool SetLocation(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetReason() = 0;
    virtual bool SetReason(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetSignedTime() = 0; // /M, a PDF date
    virtual bool SetSignedTime(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetContactInfo() = 0;
    virtual bool SetContactInfo(IPDFWideString *text) = 0;
    virtual IPDFByteString *GetFilter() = 0; // a name
    virtual bool SetFilter(IPDFByteString *name) = 0;
    virtual IPDFByteString *GetSubFilter() = 0;
    virtual bool SetSubFilter(IPDFByteString *name) = 0;
    virtual IPDFWideString *GetAuthor() = 0; // /Name
    virtual bool SetAuthor(IPDFWideString *text) = 0;
    // /Changes; null without one. A null list removes it.
    virtual IPDFIntegerCollection *GetChanges() = 0;
    virtual bool SetChanges(IPDFIntegerCollection *changes) = 0;
    // /Cert: one string or an array of them; null without one.
    virtual IPDFByteStringCollection *GetCertificateChain() = 0;
    virtual bool SetCertificateChain(IPDFByteStringCollection *certificates) = 0;
    // /ByteRange; null without one.
    virtual IPDFOffsetCollection *GetByteRange() = 0;
    // Where the /ByteRange array's text ("[" to "]") and the /Contents
    // string ("<" to ">") lie in the opened file.
    virtual TPDFByteSpan GetByteRangeOffset() = 0;
    virtual TPDFByteSpan GetContentsOffset() = 0;
    // The bytes of /Contents; null without one.
    virtual IPDFBuffer *GetContent() = 0;
    // A SignatureModification value.
    virtual uint32_t GetModificationStatus() = 0;
};

// A signature field's lock dictionary (/Type /SigFieldLock).
class IPDFSigFieldLock : public IPDFObject {
public:
    virtual uint32_t GetLockState() = 0; // a SigFieldLockAction value
    virtual bool SetLockState(uint32_t action) = 0;
    // /Fields; null without one.
    virtual IPDFWideStringCollection *GetNames() = 0;
    virtual bool SetNames(IPDFWideStringCollection *names) = 0;
};

// A form field of kind Signature; its ID is the field's.
class IPDFFieldSig : public IPDFObject {
public:
    // The dictionary in /V; null when the field has none.
    virtual IPDFSignature *GetSignatureValue() = 0;
    // The dictionary in /Lock; null when the field has none.
    virtual IPDFSigFieldLock *GetFieldLock() = 0;
    // Gives the field a fresh /Lock (/Type /SigFieldLock, /Action /All, no
    // /Fields) in place of any it had; null on failure.
    virtual IPDFSigFieldLock *NewFieldLock() = 0;
    // Removes /Lock; true also when the field had none.
    virtual bool RemoveFieldLock() = 0;
    // Gives the field a new signature dictionary in /V, a plain indirect
    // object: /Type /Sig, a /ByteRange placeholder wide enough for any four
    // ten-digit numbers, and /Contents of `size` zero bytes (written as 2 *
    // size "0" digits). Null when size is not positive or on failure.
    virtual IPDFSignature *NewSignature(int32_t size) = 0;
};

inline constexpr IID IID_IPDFFieldSig = {0x6B1C2D4E, 0x93A7, 0x4F0B, {0x8E, 0x21, 0x5D, 0xC4, 0x17, 0x0A, 0xB3, 0x96}};

// The next save of the document is written whole even when it holds a signed
// revision (after a redaction, whose removed content must not stay in the
// file). False for a document that is not open.
VELLUM_EXPORT bool RequireWholeSave(IPDFDocument *document);

} // namespace nsVellum
