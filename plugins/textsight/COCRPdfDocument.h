#pragma once
// The OCR processor: renders pages, has the engine recognise them and lays
// the recognised text over the caller's pages.

#include "CProcessParams.h"

#include <vellum/Ocr.h>
#include <vellum/Progress.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace nsVellum {

class COCRPdfDocument;

} // namespace nsVellum

// The engine's document events of one run: progress and the cancel question.
class CFRDocumentCallback : public ocrengine::IFRDocumentEvents {
public:
    explicit CFRDocumentCallback(nsVellum::COCRPdfDocument *processor) : m_processor(processor) {}
    void SetState(int64_t base, int64_t stepCount)
    {
        m_base = base;
        m_stepCount = stepCount;
    }
    ocrengine::HRESULT OnProgress(ocrengine::FRDocument *document, int percentage, bool *cancel) override;
    ocrengine::HRESULT OnWarning(ocrengine::FRDocument *document, const std::u32string &text, bool *cancel) override;
    ocrengine::HRESULT OnPageProcessed(ocrengine::FRDocument *document, int pageIndex, int stage) override;

private:
    nsVellum::COCRPdfDocument *m_processor;
    int64_t m_base = 0;
    int64_t m_stepCount = 1;
};

namespace nsVellum {

class COCRPdfDocument : public CPdfUnknown<IPDFOcrProcessor> {
public:
    COCRPdfDocument();

    int32_t Cancel() override;
    int32_t Reset() override;
    int32_t SetRecogniseLanguage(const RecogniseLanguageEnum *ids, uint64_t count) override;
    void SetExportMode(ExportModeEnum mode) override { m_exportMode = mode; }
    int32_t PerformOCR(IPDFDocument *document, IPDFProgress *progress) override;
    int32_t PerformOCRFromPages(IPDFDocument *document, const uint64_t *pages, uint64_t count,
                                IPDFProgress *progress) override;

    // The reporting rule: units (0..10000) sent when they moved by more than 10.
    void StepOn(uint64_t units);
    bool cancelled() const { return m_cancel.load() != 0; }
    const std::vector<RecogniseLanguageEnum> &languages() const { return m_languages; }

protected:
    ~COCRPdfDocument() override;

private:
    bool ensureEngine();
    int32_t run(IPDFDocument *document, const std::vector<int32_t> &pages, bool listed, IPDFProgress *progress);

    IPDFProgress *m_progress = nullptr;
    gxOCR::CProcessParams m_params;
    std::vector<RecogniseLanguageEnum> m_languages;
    std::atomic<int32_t> m_cancel{0};
    std::atomic<uint64_t> m_lastUnits{0};
    ExportModeEnum m_exportMode = ExportModeDefault;
};

} // namespace nsVellum
