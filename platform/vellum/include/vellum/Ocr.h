#pragma once
// Interfaces of the OCR plug-in. The host calls them by position: the order
// of the operations below must not change.

#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

class IPDFDocument;
class IPDFProgress;

// OCR language ids; any other id reads as English.
enum RecogniseLanguageEnum : int32_t {
    RecogniseLanguageBulgarian = 1,
    RecogniseLanguageCatalan = 2,
    RecogniseLanguageCzech = 3,
    RecogniseLanguageCroatian = 4,
    RecogniseLanguageEnglish = 5,
    RecogniseLanguageFrench = 6,
    RecogniseLanguageGerman = 7,
    RecogniseLanguageGreek = 8,
    RecogniseLanguageItalian = 9,
    RecogniseLanguagePolish = 10,
    RecogniseLanguagePortuguese = 11,
    RecogniseLanguageRomanian = 12,
    RecogniseLanguageRussian = 13,
    RecogniseLanguageSlovak = 14,
    RecogniseLanguageSpanish = 15,
    RecogniseLanguageTurkish = 16,
    RecogniseLanguageUkrainian = 17,
    RecogniseLanguageDutch = 18,
    RecogniseLanguageHungarian = 19,
    RecogniseLanguageChineseSimplified = 100,
    RecogniseLanguageChineseTraditional = 101,
    RecogniseLanguageJapanese = 102,
    RecogniseLanguageKorean = 103,
    RecogniseLanguageThai = 104,
    RecogniseLanguageVietnamese = 105,
};

class IPDFOcrProcessor : public IPDFUnknown {
public:
    enum ExportModeEnum : int32_t { ExportModeDefault = 1, ExportModeUnprepared = 2 };
    // Result codes of the two runs.
    enum ResultEnum : int32_t {
        ResultDone = 0,
        ResultCancelled = 1,
        ResultFailed = -1,
        ResultNoResultName = -2,
        ResultImageRefused = -3,
        ResultNoResultDocument = -4,
        ResultNoResultPages = -5,
        ResultNoRecognisedPage = -6,
        ResultOverlayFailed = -7,
        ResultResultNotClosed = -9,
        ResultResultNotDeleted = -10,
    };

    // Always 0; seen by a run at its next page or engine callback.
    virtual int32_t Cancel() = 0;
    // Clears the cancel counter and the progress sent; always 0.
    virtual int32_t Reset() = 0;
    // 0, or -1 when the engine refuses the languages. Count 0 changes nothing.
    virtual int32_t SetRecogniseLanguage(const RecogniseLanguageEnum *ids, uint64_t count) = 0;
    virtual void SetExportMode(ExportModeEnum mode) = 0;
    // Lays the recognised text over every page of the document (progress may be null).
    virtual int32_t PerformOCR(IPDFDocument *document, IPDFProgress *progress) = 0;
    // The same over the listed 0-based pages (ascending); count 0: all pages.
    virtual int32_t PerformOCRFromPages(IPDFDocument *document, const uint64_t *pages, uint64_t count,
                                        IPDFProgress *progress) = 0;
};

class IPDFOcrFactory : public IPDFUnknown {
public:
    // A new processor (one reference for the caller); sets *code to 0 when given.
    virtual IPDFOcrProcessor *CreateOcrPdfProcesser(int32_t *code) = 0;
};

struct OcrVersion {
    int64_t major;
    int64_t minor;
    int64_t release;
    int64_t build;
};

class OcrUtility : public IPDFUnknown {
public:
    virtual OcrVersion GetVersion() = 0;
    virtual OcrVersion GetCompatibilityVersion() = 0;
};

} // namespace nsVellum
