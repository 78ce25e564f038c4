#pragma once
// The process-wide OCR engine, its parameters for every run, and the
// language names of the system's OCR language ids.

#include <ocrengine/Engine.h>
#include <vellum/Ocr.h>

#include <memory>
#include <stdexcept>
#include <string>

// The engine of the process; null while none is loaded.
extern ocrengine::Engine *g_Engine;

// An engine call that failed, with the engine's description.
class CAbbyyException : public std::runtime_error {
public:
    explicit CAbbyyException(const std::u32string &description);
    const std::u32string &description() const { return m_description; }

private:
    std::u32string m_description;
};

// The engine's last error description; "Unknown error" when it has none.
std::u32string getErrorMessage();
// Throws CAbbyyException when the answer is a failure.
void checkEngine(ocrengine::HRESULT answer);

bool LoadFREngine(const ocrengine::StartupValues &values);
bool UnloadFREngine();

namespace gxOCR {

// The engine names of an OCR language id; any other id gives "English".
std::u32string Language2InternalStr(int32_t id);

class CProcessParams {
public:
    // 0, or -1 after reporting the failing engine call.
    int Init();
    // Throws CAbbyyException when the engine refuses the languages.
    void SetRecogniseLanguages(const nsVellum::RecogniseLanguageEnum *ids, uint64_t count);

    std::shared_ptr<ocrengine::PrepareImageMode> prepareImageMode;
    std::shared_ptr<ocrengine::LanguageDatabase> languageDatabase;
    std::shared_ptr<ocrengine::PageProcessingParams> pageProcessingParams;
    std::shared_ptr<ocrengine::RecognizerParams> recognizerParams;
    std::shared_ptr<ocrengine::PDFExportParams> pdfExportParams;
};

} // namespace gxOCR
