/*
 * Declares the merger that collects pages from several documents and writes them out as one. Its
 * setters do no PDF work: they funnel into setInfo or setDate, which store key and value until
 * Finish writes them. The document and the target live from Start to the end of Finish.
 */
#pragma once

#include "vellum/DocMerge.h"
#include "vellum/Ref.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <vector>

namespace nsVellum::engine {

class EngineDocMerge final : public CPdfUnknown<IPDFDocMerge> {
public:
    bool Start(IPDFStream *target) override;
    bool Add(IPDFDocument *source, const int32_t *pageNumbers, size_t count, IPDFStream *scratch,
             IPDFWideString *bookmark, IPDFProgress *progress) override;
    bool Finish() override;
    bool SetTitle(IPDFWideString *text) override { return setInfo("Title", text); }
    bool SetAuthor(IPDFWideString *text) override { return setInfo("Author", text); }
    bool SetSubject(IPDFWideString *text) override { return setInfo("Subject", text); }
    bool SetKeywords(IPDFWideString *text) override { return setInfo("Keywords", text); }
    bool SetCreator(IPDFWideString *text) override { return setInfo("Creator", text); }
    bool SetProducer(IPDFWideString *text) override { return setInfo("Producer", text); }
    bool SetCreationDate(IPDFByteString *text) override { return setDate("CreationDate", text); }
    bool SetModifyDate(IPDFByteString *text) override { return setDate("ModDate", text); }

    // "YYYY-MM-DD HH:MM:SS +HHMM" as a PDF date; other text unchanged.
    static std::string pdfDate(const std::string &text);

private:
    ~EngineDocMerge() override;
    bool setInfo(const char *key, IPDFWideString *text);
    bool setDate(const char *key, IPDFByteString *text);
    void drop();

    // One outline entry; firstPage is the 0-based index in the merged document.
    struct Section {
        std::string title;
        int firstPage = 0;
    };
    // value is UTF-8 when isText is set, otherwise the bytes of a date.
    struct InfoEntry {
        std::string key;
        std::string value;
        bool isText = true;
    };

    // Owned, and null whenever no merge is running, which is what Add and Finish test.
    pdf_document *m_pdf = nullptr;
    Ref<IPDFStream> m_target;
    std::vector<Section> m_sections;
    std::vector<InfoEntry> m_info;
};

} // namespace nsVellum::engine
