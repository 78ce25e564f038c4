#pragma once
// File specifications, embedded files and the document's attached files.
// The embedded file of a file specification and the names and files of the
// attached-file list are lent (see Unknown.h); other answers carry one
// reference for the caller.

#include "Export.h"
#include "Object.h"
#include "Stream.h"
#include "Strings.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocument;

class IPDFEmbeddedFile : public IPDFObject {
public:
    // The decoded content as a stream (new reference); null when empty.
    virtual IPDFStream *GetStream() = 0;
    // Replaces the content with everything the stream holds; updates the size.
    virtual bool SetStream(IPDFStream *stream) = 0;
    virtual int64_t GetDecodedLength() = 0;
    virtual bool SetDecodedLength(int64_t length) = 0;
    // MIME type (new reference), null without one.
    virtual IPDFByteString *GetSubtype() = 0;
    virtual bool SetSubtype(IPDFByteString *subtype) = 0;
    virtual int64_t GetFileSize() = 0;
    virtual bool SetFileSize(int64_t size) = 0;
    // Dates as stored (PDF date text).
    virtual IPDFWideString *GetCreationDate() = 0;
    virtual bool SetCreationDate(IPDFWideString *date) = 0;
    virtual IPDFWideString *GetModDate() = 0;
    virtual bool SetModDate(IPDFWideString *date) = 0;
    // The checksum bytes as stored.
    virtual IPDFByteString *GetCheckSum() = 0;
    virtual bool SetCheckSum(IPDFByteString *checkSum) = 0;
    virtual uint32_t GetMacSubtype() = 0;
    virtual bool SetMacSubtype(uint32_t type) = 0;
    virtual uint32_t GetMacCreator() = 0;
    virtual bool SetMacCreator(uint32_t creator) = 0;
    // The Mac OS resource fork (new reference), null without one.
    virtual IPDFStream *GetMacResFork() = 0;
    virtual bool SetMacResFork(IPDFStream *fork) = 0;
};

class IPDFFileSpecification : public IPDFObject {
public:
    virtual IPDFWideString *GetLocalFileName() = 0;
    virtual bool SetLocalFileName(IPDFWideString *name) = 0;
    virtual IPDFWideString *GetUnicodeFileName() = 0;
    virtual bool SetUnicodeFileName(IPDFWideString *name) = 0;
    virtual IPDFByteString *GetDosFileName() = 0;
    virtual bool SetDosFileName(IPDFByteString *name) = 0;
    virtual IPDFByteString *GetMacFileName() = 0;
    virtual bool SetMacFileName(IPDFByteString *name) = 0;
    virtual IPDFByteString *GetUnixFileName() = 0;
    virtual bool SetUnixFileName(IPDFByteString *name) = 0;
    virtual IPDFWideString *GetDescription() = 0;
    virtual bool SetDescription(IPDFWideString *text) = 0;
    virtual bool GetVolatile() = 0;
    virtual bool SetVolatile(bool isVolatile) = 0;
    // The file identifier pair; false when there is none.
    virtual bool GetFileID(uint8_t first[16], uint8_t second[16]) = 0;
    virtual bool SetFileID(const uint8_t first[16], const uint8_t second[16]) = 0;
    virtual bool ClearFileID() = 0;
    // Lent: the embedded content (owned by this file specification); null without one.
    virtual IPDFEmbeddedFile *GetEmbeddedFile() = 0;
    // Gives the file specification new empty embedded content, replacing any
    // former content, and answers it. Lent (owned by this file specification).
    virtual IPDFEmbeddedFile *NewEmbeddedFile() = 0;
};

// The document's attached files: the EmbeddedFiles name tree, kept in the
// name order the PDF standard asks for. Indexes count from 0.
class IPDFFileSpecs : public IPDFUnknown {
public:
    virtual uint32_t GetSize() = 0;
    virtual bool Clear() = 0;
    // Lent: owned by this list; null for an index outside it or a missing name.
    virtual IPDFByteString *GetFileName(uint32_t index) = 0;
    virtual IPDFFileSpecification *GetFile(uint32_t index) = 0;
    virtual IPDFFileSpecification *GetFileByName(IPDFByteString *name) = 0;
    // Adds under a name not yet used; false when the name is taken.
    virtual bool Append(IPDFByteString *name, IPDFFileSpecification *fileSpec) = 0;
    // Replaces the file specification stored under an existing name.
    virtual bool Modify(IPDFByteString *name, IPDFFileSpecification *fileSpec) = 0;
    // Renames an entry; false when the old name is missing or the new one taken.
    virtual bool Rename(IPDFByteString *oldName, IPDFByteString *newName) = 0;
    virtual bool RemoveAt(uint32_t index) = 0;
    virtual bool RemoveByName(IPDFByteString *name) = 0;
};

// A new file specification of the document, not yet attached anywhere (one
// reference for the caller); null when no document is open.
VELLUM_EXPORT IPDFFileSpecification *CreatePdfFileSpecification(IPDFDocument *document);
// The document's attached files (one reference for the caller); null when no
// document is open.
VELLUM_EXPORT IPDFFileSpecs *GetPdfFileSpecs(IPDFDocument *document);

} // namespace nsVellum
