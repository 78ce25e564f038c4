/*
 * Starts and stops the global engine, translates language ids into engine names and builds the
 * recognition parameters. Engine calls answer with codes, which checkEngine turns into exceptions
 * carrying the engine's message. Init catches these itself, while SetRecogniseLanguages lets them
 * reach its caller. The engine must be loaded and Init run before languages can be set.
 */
#include "CProcessParams.h"

#include "OcrFiles.h"
#include "OcrReport.h"

ocrengine::Engine *g_Engine = nullptr;

CAbbyyException::CAbbyyException(const std::u32string &description)
    : std::runtime_error(nsGXPDF::nsOcr::wstring_to_utf8string(description)), m_description(description)
{
}

std::u32string getErrorMessage()
{
    std::string description;
    if (!ocrengine::GetFREngineErrorInfo(&description) || description.empty())
        return U"Unknown error";
    return nsGXPDF::nsOcr::str_convert(description);
}

void checkEngine(ocrengine::HRESULT answer)
{
    if (answer != ocrengine::S_OK)
        throw CAbbyyException(getErrorMessage());
}

// A second load is refused and leaves the running engine in place, so a change of data folder
// needs an unload first.
bool LoadFREngine(const ocrengine::StartupValues &values)
{
    if (g_Engine) {
        OCR_REPORT_ERROR("FREngine is not NULL, has been loaded.");
        return false;
    }
    // Clears the old error text, so that a message read after a failure belongs to this call.
    ocrengine::SetFREngineErrorInfo({});
    if (ocrengine::GetEngineObjectEx(&values, &g_Engine) != ocrengine::S_OK) {
        // Other code tests this pointer to see whether an engine is loaded, so it must be null
        // after a failure.
        g_Engine = nullptr;
        std::string description;
        if (ocrengine::GetFREngineErrorInfo(&description))
            OCR_REPORT_ERROR_DESC("Get instance of FREngine failed", description);
        return false;
    }
    return true;
}

// False means either that nothing was loaded or that the shutdown failed; in both cases the
// pointer is null afterwards.
bool UnloadFREngine()
{
    if (!g_Engine)
        return false;
    delete g_Engine;
    g_Engine = nullptr;
    ocrengine::SetFREngineErrorInfo({});
    if (ocrengine::DeinitializeEngine() != ocrengine::S_OK) {
        std::string description;
        if (ocrengine::GetFREngineErrorInfo(&description))
            OCR_REPORT_ERROR_DESC("DeinitializeEngine failed!", description);
        return false;
    }
    return true;
}

namespace gxOCR {

// Some ids stand for two names already joined by a comma, which fits the callers' comma-separated
// lists: ids 11 and 4 give three names. Ids without a case, such as 5, fall back to English.
std::u32string Language2InternalStr(int32_t id)
{
    switch (id) {
    case 1: return U"Bulgarian";
    case 2: return U"Catalan";
    case 3: return U"Czech";
    case 4: return U"Croatian";
    case 6: return U"French";
    case 7: return U"German";
    case 8: return U"Greek";
    case 9: return U"Italian";
    case 10: return U"Polish";
    case 11: return U"PortugueseBrazilian,PortugueseStandard";
    case 12: return U"Romanian,RomanianMoldavia";
    case 13: return U"Russian,RussianOldSpelling";
    case 14: return U"Slovak";
    case 15: return U"Spanish";
    case 16: return U"Turkish";
    case 17: return U"Ukrainian";
    case 18: return U"Dutch";
    case 19: return U"Hungarian";
    case 100: return U"ChinesePRC+English";
    case 101: return U"ChineseTaiwan+English";
    case 102: return U"Japanese+English";
    case 103: return U"Korean";
    case 104: return U"Thai";
    case 105: return U"Vietnamese";
    default: return U"English";
    }
}

int CProcessParams::Init()
{
    try {
        if (!g_Engine)
            throw CAbbyyException(U"Unknown error");
        checkEngine(g_Engine->CreatePrepareImageMode(&prepareImageMode));
        checkEngine(g_Engine->CreateLanguageDatabase(&languageDatabase));
        checkEngine(g_Engine->CreatePageProcessingParams(&pageProcessingParams));
        checkEngine(g_Engine->CreateRecognizerParams(&recognizerParams));
        checkEngine(g_Engine->CreatePDFExportParams(&pdfExportParams));
        // Links the two sets, since a run hands only the page parameters to the engine.
        pageProcessingParams->SetRecognizerParams(recognizerParams);
    } catch (const CAbbyyException &e) {
        gxOCR::__ReportMessageWithDesc(gxOCR::ReportError, U"CProcessParams::Init", e.description(), nullptr,
                                       "Init", 0);
        return -1;
    }
    return 0;
}

void CProcessParams::SetRecogniseLanguages(const nsVellum::RecogniseLanguageEnum *ids, uint64_t count)
{
    // This case is reported but does not throw, so the caller has to answer the failure itself.
    if (!g_Engine || !languageDatabase) {
        OCR_REPORT_ERROR("Can not set languages without initialize the engine.");
        return;
    }
    std::u32string names;
    for (uint64_t i = 0; i < count; ++i) {
        if (i)
            names += U",";
        names += Language2InternalStr(ids[i]);
    }
    std::shared_ptr<ocrengine::TextLanguage> language;
    // Refused names throw here, before the recogniser parameters are touched, so the previous
    // language stays set.
    checkEngine(languageDatabase->CreateCompoundTextLanguage(names, &language));
    recognizerParams->SetTextLanguage(language);
    pageProcessingParams->SetRecognizerParams(recognizerParams);
}

} // namespace gxOCR
