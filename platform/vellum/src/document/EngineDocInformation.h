/*
 * Gives typed access to a document's Info dictionary, with a few facts about the file itself. Each
 * property is a thin pair that fixes the key and hands over to a shared text or byte helper, so a
 * new property needs only its key and the right pair of helpers. Nothing is cached: every call
 * works on the document.
 */
#pragma once
// The Info dictionary of an engine document.

#include "EngineDocPart.h"

#include "vellum/DocInformation.h"

namespace nsVellum::engine {

class EngineDocInformation final : public EngineDocPart<IPDFDocInformation> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineDocInformation *create(EngineDocument *document);

    int32_t GetVersion() override;
    bool IsTagged() override;
    bool IsLinearized() override;
    // For these text properties a getter answers null when the entry is absent or not a string,
    // and a setter given null removes the entry.
    IPDFWideString *GetAuthor() override { return newTextEntry("Author"); }
    bool SetAuthor(IPDFWideString *text) override { return setText("Author", text); }
    IPDFWideString *GetTitle() override { return newTextEntry("Title"); }
    bool SetTitle(IPDFWideString *text) override { return setText("Title", text); }
    IPDFWideString *GetSubject() override { return newTextEntry("Subject"); }
    bool SetSubject(IPDFWideString *text) override { return setText("Subject", text); }
    IPDFWideString *GetKeywords() override { return newTextEntry("Keywords"); }
    bool SetKeywords(IPDFWideString *text) override { return setText("Keywords", text); }
    IPDFWideString *GetCreator() override { return newTextEntry("Creator"); }
    bool SetCreator(IPDFWideString *text) override { return setText("Creator", text); }
    IPDFWideString *GetProducer() override { return newTextEntry("Producer"); }
    bool SetProducer(IPDFWideString *text) override { return setText("Producer", text); }
    // Dates travel as raw bytes, with no parsing or check of the PDF date format in either
    // direction.
    IPDFByteString *GetCreationDate() override { return newBytesEntry("CreationDate"); }
    bool SetCreationDate(IPDFByteString *date) override { return setBytes("CreationDate", date); }
    IPDFByteString *GetModifyDate() override { return newBytesEntry("ModDate"); }
    bool SetModifyDate(IPDFByteString *date) override { return setBytes("ModDate", date); }

private:
    // Private, so that handles are made through create() and not on the stack.
    explicit EngineDocInformation(EngineDocument *document);
    ~EngineDocInformation() override;
    IPDFWideString *newTextEntry(const char *key);
    bool setText(const char *key, IPDFWideString *text);
    IPDFByteString *newBytesEntry(const char *key);
    bool setBytes(const char *key, IPDFByteString *bytes);
    // Both setters end here, and this is where the document lock is taken for writing.
    bool putEntry(const char *key, const char *bytes, size_t length, bool asText);
};

} // namespace nsVellum::engine
