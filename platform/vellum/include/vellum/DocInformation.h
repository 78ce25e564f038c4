#pragma once
// The document information dictionary (Info) and the PDF version.
// Getters answer a new string, or null when the entry is absent. Setters
// take a lent string; null removes the entry; they answer success.

#include "Strings.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocInformation : public IPDFUnknown {
public:
    // PDF version times ten (17 for 1.7).
    virtual int32_t GetVersion() = 0;
    // The catalog's /MarkInfo /Marked is true (a tagged document).
    virtual bool IsTagged() = 0;
    // The file as opened was linearised (fast web view).
    virtual bool IsLinearized() = 0;

    // Text entries, decoded from PDF text strings.
    virtual IPDFWideString *GetAuthor() = 0;
    virtual bool SetAuthor(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetTitle() = 0;
    virtual bool SetTitle(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetSubject() = 0;
    virtual bool SetSubject(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetKeywords() = 0;
    virtual bool SetKeywords(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetCreator() = 0;
    virtual bool SetCreator(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetProducer() = 0;
    virtual bool SetProducer(IPDFWideString *text) = 0;

    // Date entries as PDF date strings ("D:YYYYMMDDHHmmSSOHH'mm'"), bytes as stored.
    virtual IPDFByteString *GetCreationDate() = 0;
    virtual bool SetCreationDate(IPDFByteString *date) = 0;
    virtual IPDFByteString *GetModifyDate() = 0;
    virtual bool SetModifyDate(IPDFByteString *date) = 0;
};

} // namespace nsVellum
