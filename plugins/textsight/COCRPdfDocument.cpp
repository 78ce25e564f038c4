/*
 * Recognises the text of a document's pages and lays it over them. A run adds each page to an
 * engine document as an image source, has them recognised, exports the result to a temporary PDF,
 * opens that, overlays its pages one for one on the chosen pages and deletes it. Engine events
 * return through the callback, which feeds StepOn and passes on a cancel request. The cancel count
 * and the last reported units outlive a run, so Reset belongs before the next one. The engine is
 * global, and parameters made from it are dropped before it is unloaded.
 */
#include "COCRPdfDocument.h"

#include "OcrFiles.h"
#include "OcrPageImage.h"
#include "OcrReport.h"

#include <vellum/DocPage.h>
#include <vellum/DocPages.h>
#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Render.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

ocrengine::HRESULT CFRDocumentCallback::OnProgress(ocrengine::FRDocument *, int percentage, bool *cancel)
{
    if (!cancel)
        return ocrengine::E_INVALIDARG;
    // A cancel is answered through the flag with S_OK, and progress stays where it was.
    if (m_processor->cancelled()) {
        *cancel = true;
        return ocrengine::S_OK;
    }
    *cancel = false;
    // A step count of zero would divide by zero below, so it counts as one.
    const int64_t step = m_stepCount ? m_stepCount : 1;
    // With the state (20, 1) set by run, 0 percent gives 2350 units, 50 percent 4000 + 2350 =
    // 6350, and 100 percent 10350, which StepOn cuts to 10000.
    const auto units = int64_t(float((int64_t(percentage) * 100) / step) * 0.8f + float(m_base * 100 + 350));
    // A negative value cast to unsigned would become huge and be reported as complete, hence the
    // floor of zero.
    m_processor->StepOn(uint64_t(std::max<int64_t>(units, 0)));
    return ocrengine::S_OK;
}

// Warnings never stop a run; the cancel question is answered in OnProgress.
ocrengine::HRESULT CFRDocumentCallback::OnWarning(ocrengine::FRDocument *, const std::u32string &, bool *cancel)
{
    if (!cancel)
        return ocrengine::E_INVALIDARG;
    *cancel = false;
    return ocrengine::S_OK;
}

ocrengine::HRESULT CFRDocumentCallback::OnPageProcessed(ocrengine::FRDocument *, int, int)
{
    m_processor->StepOn(100);
    return ocrengine::S_OK;
}

namespace nsVellum {
namespace {

// Holds one engine reference and releases it.
template <class T>
struct Held {
    T *p = nullptr;
    Held() = default;
    // Takes over the caller's reference without adding one, as suits pointers that arrive already
    // counted.
    explicit Held(T *q) : p(q) {}
    ~Held() { reset(); }
    // A copy would release the same reference twice.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    void reset(T *q = nullptr)
    {
        if (p)
            p->Release();
        p = q;
    }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

void removeFile(const std::u32string &path)
{
    const std::string p = nsGXPDF::nsOcr::wstring_to_utf8string(path);
    if (!p.empty())
        std::remove(p.c_str());
}

} // namespace

COCRPdfDocument::COCRPdfDocument() { ensureEngine(); }

bool COCRPdfDocument::ensureEngine()
{
    // An engine that could not start (no language data yet) is tried again,
    // so data installed later works without a restart.
    if (!g_Engine)
        LoadFREngine({ocrengine::ChooseDataFolder(std::string())});
    // A missing language database marks parameters that are not set up for the current engine,
    // either new or cleared by a language change.
    if (g_Engine && !m_params.languageDatabase)
        m_params.Init();
    return g_Engine != nullptr;
}

COCRPdfDocument::~COCRPdfDocument()
{
    // The parameters share ownership of engine objects, so they go before the engine itself.
    m_languages.clear();
    m_params = {};
    UnloadFREngine();
}

int32_t COCRPdfDocument::Cancel()
{
    // The count stays raised until Reset, so a run started before then is cancelled too.
    m_cancel.fetch_add(1);
    return 0;
}

int32_t COCRPdfDocument::Reset()
{
    m_cancel.store(0);
    m_lastUnits.store(0);
    return 0;
}

// An empty list changes nothing and succeeds. The engine is restarted only when the wanted
// languages call for another data folder; refused languages are reported and answered with -1.
int32_t COCRPdfDocument::SetRecogniseLanguage(const RecogniseLanguageEnum *ids, uint64_t count)
{
    if (count == 0)
        return 0;
    if (!ids)
        return -1;
    m_languages.assign(ids, ids + count);
    // Installed data serves a run that it covers whole; else the system's.
    std::u32string names;
    // Joins the names with commas: ids 6 and 7 give "French,German".
    for (uint64_t i = 0; i < count; ++i)
        names += (i ? U"," : U"") + gxOCR::Language2InternalStr(ids[i]);
    const std::string folder = ocrengine::ChooseDataFolder(nsGXPDF::nsOcr::wstring_to_utf8string(names));
    if (g_Engine && g_Engine->dataFolder() != folder) {
        // Clearing the parameters first frees the old engine's objects and makes ensureEngine
        // build new ones for the next engine.
        m_params = {};
        UnloadFREngine();
        LoadFREngine({folder});
    }
    try {
        if (!ensureEngine()) {
            m_params.SetRecogniseLanguages(ids, count);
            return -1;
        }
        m_params.SetRecogniseLanguages(ids, count);
    } catch (const CAbbyyException &e) {
        gxOCR::__ReportMessageWithDesc(gxOCR::ReportError, U"the languages are refused", e.description(), nullptr,
                                       "SetRecogniseLanguage", 0);
        return -1;
    }
    return 0;
}

void COCRPdfDocument::StepOn(uint64_t units)
{
    // Comparing before subtracting keeps the unsigned difference from wrapping, and progress never
    // runs backwards. After 2000, a value of 2010 is dropped, while 2011 is sent as position
    // 20.11.
    const uint64_t v = std::min<uint64_t>(units, 10000);
    const uint64_t last = m_lastUnits.load();
    if (v > last && v - last > 10) {
        m_lastUnits.store(v);
        if (m_progress)
            m_progress->SetPos(float(v) / 100.0f);
    }
}

int32_t COCRPdfDocument::PerformOCR(IPDFDocument *document, IPDFProgress *progress)
{
    return run(document, {}, false, progress);
}

// A count of zero means the whole document. A null list with a positive count stays an empty
// selection, which run refuses.
int32_t COCRPdfDocument::PerformOCRFromPages(IPDFDocument *document, const uint64_t *pages, uint64_t count,
                                             IPDFProgress *progress)
{
    std::vector<int32_t> listed;
    for (uint64_t i = 0; i < count && pages; ++i)
        listed.push_back(int32_t(pages[i]));
    return run(document, listed, count > 0, progress);
}

int32_t COCRPdfDocument::run(IPDFDocument *document, const std::vector<int32_t> &listedPages, bool listed,
                             IPDFProgress *progress)
{
    if (!document || !ensureEngine())
        return ResultFailed;
    m_progress = progress;

    std::shared_ptr<ocrengine::FRDocument> engineDocument;
    if (g_Engine->CreateFRDocument(&engineDocument) != ocrengine::S_OK)
        return ResultFailed;
    std::shared_ptr<ocrengine::PrepareImageMode> prepare;
    // In the unprepared mode prepare stays null, and the sources are added without a resolution
    // override.
    if (m_exportMode != ExportModeUnprepared) {
        g_Engine->CreatePrepareImageMode(&prepare);
        prepare->SetOverwriteResolution(true);
        prepare->SetAutoOverwriteResolution(false);
        prepare->SetXResolutionToOverwrite(nsGXPDF::nsOcr::kOcrPageDpi);
        prepare->SetYResolutionToOverwrite(nsGXPDF::nsOcr::kOcrPageDpi);
    }

    Held<IPDFDocPages> pages(document->GetDocPages());
    if (!pages)
        return ResultFailed;
    Held<IPDFFactory> factory(CreateFactory());
    if (!factory)
        return ResultFailed;
    Held<IPDFRender> render(factory->CreateRender());
    if (!render)
        return ResultFailed;
    std::vector<int32_t> indexes = listedPages;
    if (!listed) {
        for (int32_t i = 0, n = pages->GetPageCount(); i < n; ++i)
            indexes.push_back(i);
    }
    const auto n = uint64_t(indexes.size());
    if (n == 0)
        return ResultFailed;

    // Pages are drawn as the engine's workers come to them, one drawing at
    // a time: a run holds no more page images than it has recognisers.
    struct Drawing {
        // Serialises the drawings, since all sources share one render object.
        std::mutex mutex;
        IPDFRender *render = nullptr;
        std::vector<IPDFDocPage *> pages;
        ~Drawing()
        {
            for (IPDFDocPage *page : pages)
                if (page)
                    page->Release();
            if (render)
                render->Release();
        }
    };
    auto drawing = std::make_shared<Drawing>();
    drawing->render = render.p;
    // Both the holder above and Drawing release the render object, so the second owner needs its
    // own reference.
    render.p->AddRef();
    for (uint64_t j = 0; j < n; ++j) {
        if (m_cancel.load())
            return ResultCancelled;
        IPDFDocPage *page = pages->GetPage(indexes[j]);
        if (!page)
            return ResultFailed;
        // From here Drawing owns the page, so an early return releases it as well.
        drawing->pages.push_back(page);
        const size_t at = size_t(j);
        // Capturing the shared pointer by value keeps the pages and the render object alive as
        // long as any draw function exists.
        auto draw = [drawing, at](std::vector<uint8_t> *samples, int *width, int *height, std::string *error) {
            std::lock_guard<std::mutex> lock(drawing->mutex);
            int32_t w = 0, h = 0;
            if (!nsGXPDF::nsOcr::DrawOcrPageImage(drawing->render, drawing->pages[at], samples, &w, &h)) {
                *error = "page " + std::to_string(at + 1) + " could not be drawn";
                return false;
            }
            *width = w;
            *height = h;
            return true;
        };
        if (engineDocument->AddImageSource(draw, prepare.get()) != ocrengine::S_OK)
            return ResultImageRefused;
        // Adding the sources fills the first fifth of the bar: three pages give 666, 1333 and 2000
        // units.
        StepOn(2000 * (j + 1) / n);
    }
    if (listed && m_cancel.load())
        return ResultCancelled;

    // The sink lives on this stack frame, so each return after a successful registration has to
    // unadvise it first.
    CFRDocumentCallback sink(this);
    sink.SetState(20, 1);
    int cookie = 0;
    if (ocrengine::AdviseFREngineObject(engineDocument.get(), &sink, &cookie) != ocrengine::S_OK)
        return ResultFailed;
    if (listed && m_cancel.load()) {
        ocrengine::UnadviseFREngineObject(engineDocument.get(), cookie);
        return ResultCancelled;
    }
    std::shared_ptr<ocrengine::DocumentProcessingParams> processing;
    g_Engine->CreateDocumentProcessingParams(&processing);
    processing->SetPageProcessingParams(m_params.pageProcessingParams);
    const ocrengine::HRESULT processed = engineDocument->Process(processing.get());
    if (processed != ocrengine::S_OK) {
        ocrengine::UnadviseFREngineObject(engineDocument.get(), cookie);
        engineDocument->Close();
        // Any failure while a cancel is pending counts as cancelled, whatever code the engine
        // gave, and is not reported as an error.
        if (processed == ocrengine::E_ABORT || m_cancel.load())
            return ResultCancelled;
        OCR_REPORT_ERROR_DESC("recognition failed", nsGXPDF::nsOcr::wstring_to_utf8string(getErrorMessage()));
        return ResultFailed;
    }

    std::shared_ptr<ocrengine::PDFExportParams> exportParams;
    g_Engine->CreatePDFExportParams(&exportParams);
    exportParams->SetMode(m_exportMode);
    exportParams->SetPictureResolution(0);
    std::u32string resultName;
    if (!nsGXPDF::nsOcr::__GetTempFileName(resultName) || resultName.empty()) {
        ocrengine::UnadviseFREngineObject(engineDocument.get(), cookie);
        return ResultNoResultName;
    }
    const ocrengine::HRESULT exported = engineDocument->Export(nsGXPDF::nsOcr::wstring_to_utf8string(resultName),
                                                               ocrengine::FEF_PDF, exportParams.get());
    ocrengine::UnadviseFREngineObject(engineDocument.get(), cookie);
    engineDocument->Close();
    if (exported != ocrengine::S_OK) {
        removeFile(resultName);
        return ResultFailed;
    }
    // Only a run over listed pages still honours a cancel here; a whole-document run goes on to
    // the overlay.
    if (listed && m_cancel.load()) {
        removeFile(resultName);
        return ResultCancelled;
    }

    int32_t result = ResultDone;
    {
        COpenFile opener;
        const int32_t opened = opener.OpenFile(resultName, "", 0);
        // Only 1 means opened. Other nonzero codes pass to the caller, and 0 becomes the general
        // failure.
        if (opened != 1) {
            removeFile(resultName);
            return opened != 0 ? opened : ResultFailed;
        }
        IPDFDocument *recognisedDocument = opener.document();
        Held<IPDFDocPages> recognisedPages(recognisedDocument ? recognisedDocument->GetDocPages() : nullptr);
        if (!recognisedDocument)
            result = ResultNoResultDocument;
        else if (!recognisedPages)
            result = ResultNoResultPages;
        else if (uint64_t(recognisedPages->GetPageCount()) != n)
            result = ResultNoRecognisedPage;
        // Result page i belongs to indexes[i]: for indexes 4 and 9, result page 0 goes over page 4
        // and page 1 over page 9. The first failure ends the loop, and overlays already made are
        // not taken back here.
        for (uint64_t i = 0; result == ResultDone && i < n; ++i) {
            Held<IPDFDocPage> recognised(recognisedPages->GetPage(int32_t(i)));
            Held<IPDFDocPage> target(pages->GetPage(indexes[i]));
            if (!recognised || !target)
                result = ResultNoRecognisedPage;
            else if (!target->OverlayRecognisedPage(recognised.p))
                result = ResultOverlayFailed;
        }
        // The page collection is let go before its document is closed.
        recognisedPages.reset();
        if (!opener.CloseFile() && result == ResultDone)
            result = ResultResultNotClosed;
    }
    const std::string resultPath = nsGXPDF::nsOcr::wstring_to_utf8string(resultName);
    // The file goes after the opener has closed it. A failed deletion is reported only if nothing
    // failed earlier, so the first error wins.
    if (std::remove(resultPath.c_str()) != 0 && result == ResultDone)
        result = ResultResultNotDeleted;
    return result;
}

} // namespace nsVellum
