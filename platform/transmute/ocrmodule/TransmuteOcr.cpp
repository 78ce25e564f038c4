// The converter's recognition module: one page image in, a text-only PDF of
// that page out, through the OCR engine with the OCR plug-in's language
// names and parameters (one table and one engine binding for both).
#include "textsight/CProcessParams.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_lock;
gxOCR::CProcessParams *g_params = nullptr;
std::vector<int> g_ids;

void copyError(const std::string &text, char *error, int size)
{
    if (!error || size <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(size - 1));
    text.copy(error, n);
    error[n] = '\0';
}

} // namespace

extern "C" {

// 0 when the engine runs with every language; -1 when it does not start; else
// the first id whose language it cannot load.
__attribute__((visibility("default"))) int TransmuteOcrStart(const int *ids, int count)
{
    std::lock_guard lock(g_lock);
    if (!g_Engine && !LoadFREngine(ocrengine::StartupValues{}))
        return -1;
    if (!g_params) {
        g_params = new gxOCR::CProcessParams;
        if (g_params->Init() != 0) {
            delete g_params;
            g_params = nullptr;
            return -1;
        }
    }
    // Each language alone first, so that the failure names its id.
    for (int i = 0; i < count; ++i) {
        const auto id = nsVellum::RecogniseLanguageEnum(ids[i]);
        try {
            g_params->SetRecogniseLanguages(&id, 1);
        } catch (const CAbbyyException &) {
            return ids[i];
        }
    }
    std::vector<nsVellum::RecogniseLanguageEnum> all;
    for (int i = 0; i < count; ++i)
        all.push_back(nsVellum::RecogniseLanguageEnum(ids[i]));
    try {
        g_params->SetRecogniseLanguages(all.data(), all.size());
    } catch (const CAbbyyException &) {
        return count > 0 ? ids[0] : -1;
    }
    g_ids.assign(ids, ids + count);
    return 0;
}

__attribute__((visibility("default"))) int TransmuteOcrRecognise(const char *bmpPath, int dpi, const char *pdfPath,
                                                                 char *error, int errorSize)
{
    std::lock_guard lock(g_lock);
    if (!g_Engine || !g_params) {
        copyError("The OCR engine is not started.", error, errorSize);
        return -1;
    }
    std::shared_ptr<ocrengine::FRDocument> document;
    std::shared_ptr<ocrengine::PrepareImageMode> prepare;
    std::shared_ptr<ocrengine::DocumentProcessingParams> processing;
    std::shared_ptr<ocrengine::PDFExportParams> exportParams;
    try {
        checkEngine(g_Engine->CreateFRDocument(&document));
        checkEngine(g_Engine->CreatePrepareImageMode(&prepare));
        prepare->SetOverwriteResolution(true);
        prepare->SetAutoOverwriteResolution(false);
        prepare->SetXResolutionToOverwrite(dpi);
        prepare->SetYResolutionToOverwrite(dpi);
        checkEngine(document->AddImageFile(bmpPath, prepare.get(), nullptr));
        checkEngine(g_Engine->CreateDocumentProcessingParams(&processing));
        processing->SetPageProcessingParams(g_params->pageProcessingParams);
        checkEngine(document->Process(processing.get()));
        checkEngine(g_Engine->CreatePDFExportParams(&exportParams));
        exportParams->SetMode(1);
        exportParams->SetPictureResolution(0);
        checkEngine(document->Export(pdfPath, ocrengine::FEF_PDF, exportParams.get()));
        document->Close();
    } catch (const CAbbyyException &e) {
        if (document)
            document->Close();
        copyError(e.what(), error, errorSize);
        return -1;
    }
    return 0;
}

__attribute__((visibility("default"))) void TransmuteOcrRelease()
{
    std::lock_guard lock(g_lock);
    delete g_params;
    g_params = nullptr;
    if (g_Engine)
        UnloadFREngine();
    g_ids.clear();
}

} // extern "C"
