#pragma once
// An embedded file stream with its parameters.

#include "core/DocObject.h"

#include "vellum/FileSpec.h"

namespace nsVellum::engine {

class EngineEmbeddedFile final : public CPdfUnknown<IPDFEmbeddedFile> {
public:
    // Keeps its own reference to the stream object.
    EngineEmbeddedFile(DocHandlePtr doc, pdf_obj *stream);

    uint64_t GetID() override;
    IPDFStream *GetStream() override;
    bool SetStream(IPDFStream *stream) override;
    int64_t GetDecodedLength() override;
    bool SetDecodedLength(int64_t length) override;
    IPDFByteString *GetSubtype() override;
    bool SetSubtype(IPDFByteString *subtype) override;
    int64_t GetFileSize() override;
    bool SetFileSize(int64_t size) override;
    IPDFWideString *GetCreationDate() override;
    bool SetCreationDate(IPDFWideString *date) override;
    IPDFWideString *GetModDate() override;
    bool SetModDate(IPDFWideString *date) override;
    IPDFByteString *GetCheckSum() override;
    bool SetCheckSum(IPDFByteString *checkSum) override;
    uint32_t GetMacSubtype() override;
    bool SetMacSubtype(uint32_t type) override;
    uint32_t GetMacCreator() override;
    bool SetMacCreator(uint32_t creator) override;
    IPDFStream *GetMacResFork() override;
    bool SetMacResFork(IPDFStream *fork) override;

private:
    ~EngineEmbeddedFile() override = default;
    int64_t intAt(const char *path);
    bool setIntAt(const char *path, int64_t value);
    // A text string at the path; null when there is none.
    IPDFWideString *newTextAt(const char *path);
    // Puts the text under key in /Params (made when missing); null removes it.
    bool setParamText(pdf_obj *key, IPDFWideString *text);
    IPDFStream *newStreamAt(const char *path);

    DocObject m_stream;
};

} // namespace nsVellum::engine
