#pragma once
// The OCR engine the plug-in drives, over Tesseract: an engine object that
// makes documents and parameter objects, documents that take page images,
// recognise them and export a text-only PDF, and the document-event sink.
// Results are 0 on success, negative on failure; the failure's description
// is GetFREngineErrorInfo's.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocrengine {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = -1;
constexpr HRESULT E_INVALIDARG = -2;
constexpr HRESULT E_ABORT = -3;
constexpr HRESULT E_NODATA = -4;

// What the engine starts with; empty folders mean TESSDATA_PREFIX, else the
// system's data folder.
struct StartupValues {
    std::string dataFolder;
};

// The last failure of this thread, empty when none.
bool GetFREngineErrorInfo(std::string *description);
void SetFREngineErrorInfo(const std::string &description);

// Engine language names ("English,German", "ChinesePRC+English") to
// Tesseract codes joined by "+", each code once, in order; empty with an
// error for an unknown name.
std::string LanguageCodesFromNames(const std::string &names, std::string *error);
// The data folder the engine reads, as StartupValues resolve it.
std::string ResolveDataFolder(const std::string &requested);
// The folder a run in these engine language names reads: the installed data
// (the folder in QW_OCR_INSTALLED_DATA) when it holds English and every one
// of them, else the resolved folder.
std::string ChooseDataFolder(const std::string &names);

class FRDocument;

class IFRDocumentEvents {
public:
    virtual ~IFRDocumentEvents() = default;
    virtual HRESULT OnProgress(FRDocument *document, int percentage, bool *cancel) = 0;
    virtual HRESULT OnWarning(FRDocument *document, const std::u32string &text, bool *cancel) = 0;
    virtual HRESULT OnPageProcessed(FRDocument *document, int pageIndex, int stage) = 0;
};

class TextLanguage {
public:
    explicit TextLanguage(std::string codes) : m_codes(std::move(codes)) {}
    const std::string &codes() const { return m_codes; }

private:
    std::string m_codes;
};

class Engine;

class LanguageDatabase {
public:
    explicit LanguageDatabase(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}
    // A language of predefined names joined by "," or "+"; fails for a name
    // the engine does not know or whose data is not installed.
    HRESULT CreateCompoundTextLanguage(const std::u32string &names, std::shared_ptr<TextLanguage> *out);

private:
    std::string m_dataFolder;
};

class RecognizerParams {
public:
    void SetTextLanguage(std::shared_ptr<TextLanguage> language) { m_language = std::move(language); }
    std::shared_ptr<ocrengine::TextLanguage> language() const { return m_language; }

private:
    std::shared_ptr<ocrengine::TextLanguage> m_language;
};

class PageProcessingParams {
public:
    void SetRecognizerParams(std::shared_ptr<RecognizerParams> params) { m_recognizer = std::move(params); }
    std::shared_ptr<ocrengine::RecognizerParams> recognizerParams() const { return m_recognizer; }

private:
    std::shared_ptr<ocrengine::RecognizerParams> m_recognizer;
};

class DocumentProcessingParams {
public:
    void SetPageProcessingParams(std::shared_ptr<PageProcessingParams> params) { m_page = std::move(params); }
    std::shared_ptr<ocrengine::PageProcessingParams> pageProcessingParams() const { return m_page; }

private:
    std::shared_ptr<ocrengine::PageProcessingParams> m_page;
};

class PrepareImageMode {
public:
    void SetOverwriteResolution(bool on) { m_overwrite = on; }
    void SetAutoOverwriteResolution(bool on) { m_auto = on; }
    void SetXResolutionToOverwrite(int dpi) { m_x = dpi; }
    void SetYResolutionToOverwrite(int dpi) { m_y = dpi; }
    // The resolution images added with this mode are taken at; 0 for none.
    int resolution() const { return m_overwrite && !m_auto ? m_y : 0; }

private:
    bool m_overwrite = false;
    bool m_auto = true;
    int m_x = 0;
    int m_y = 0;
};

class PDFExportParams {
public:
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetPictureResolution(int dpi) { m_pictureResolution = dpi; }

private:
    int m_mode = 1;
    int m_pictureResolution = 0;
};

enum FileExportFormatEnum : int { FEF_PDF = 4 };

// One recognition job: page images kept losslessly compressed in a private
// folder, recognised by parallel workers, exported as one text-only PDF.
class FRDocument {
public:
    ~FRDocument();
    FRDocument(const FRDocument &) = delete;
    FRDocument &operator=(const FRDocument &) = delete;

    // Reads a page image file (the 32-bit top-down BMP of the plug-in) and
    // keeps it; mode may be null (the image then counts as 144 dpi).
    HRESULT AddImageFile(const std::string &path, const PrepareImageMode *mode, const void *pageSelection);
    // Draws a page's image when a worker comes to it: 32 bits a pixel, blue
    // green red and a spare byte, rows top-down. Answers false with a
    // description when the page cannot be drawn. Called from the workers,
    // several at once.
    using PageDraw = std::function<bool(std::vector<uint8_t> *samples, int *width, int *height, std::string *error)>;
    // A page drawn only when it is recognised, so that a run keeps no more
    // pages than it has workers at work; mode may be null (144 dpi).
    HRESULT AddImageSource(PageDraw draw, const PrepareImageMode *mode);
    // Recognises every page with the languages of the parameters. The
    // events are called on this thread; a cancel they ask for ends the run
    // with E_ABORT.
    HRESULT Process(const DocumentProcessingParams *params);
    // Writes the recognised text as a PDF at path (format FEF_PDF only).
    HRESULT Export(const std::string &path, int format, const PDFExportParams *params);
    HRESULT Close();
    int PageCount() const { return int(m_pages.size()); }

    // Used by the engine.
    HRESULT advise(IFRDocumentEvents *events, int *cookie);
    HRESULT unadvise(int cookie);

private:
    friend class Engine;
    explicit FRDocument(Engine *engine);
    struct Page {
        std::string file; // empty for a drawn page
        int resolution;
        PageDraw draw;
    };

    Engine *m_engine;
    std::string m_folder;
    std::vector<Page> m_pages;
    std::vector<std::pair<int, IFRDocumentEvents *>> m_sinks;
    int m_nextCookie = 1;
    std::string m_result; // the recognised PDF, in the private folder
};

class Engine {
public:
    ~Engine();
    HRESULT CreateFRDocument(std::shared_ptr<FRDocument> *out);
    HRESULT CreatePrepareImageMode(std::shared_ptr<PrepareImageMode> *out);
    HRESULT CreateLanguageDatabase(std::shared_ptr<LanguageDatabase> *out);
    HRESULT CreatePageProcessingParams(std::shared_ptr<PageProcessingParams> *out);
    HRESULT CreateRecognizerParams(std::shared_ptr<RecognizerParams> *out);
    HRESULT CreateDocumentProcessingParams(std::shared_ptr<DocumentProcessingParams> *out);
    HRESULT CreatePDFExportParams(std::shared_ptr<PDFExportParams> *out);

    const std::string &dataFolder() const { return m_dataFolder; }
    // A kept recogniser for the codes, or a new one made on the calling
    // thread; null with a description when it does not start. Kept ones of
    // other codes are let go first. Any thread.
    tesseract::TessBaseAPI *takeRecogniser(const std::string &codes, std::string *error);
    // Back to the kept ones, cleared.
    void giveBackRecogniser(tesseract::TessBaseAPI *api);

private:
    friend HRESULT GetEngineObjectEx(const StartupValues *values, Engine **engine);
    explicit Engine(std::string dataFolder);
    // Ends and forgets a kept recogniser (lock held).
    void drop(tesseract::TessBaseAPI *api);
    std::string m_dataFolder;
    std::string m_codes;
    struct Kept {
        std::unique_ptr<tesseract::TessBaseAPI> api;
        std::string codes;
    };
    std::vector<Kept> m_apis;
    std::mutex m_apisMutex;
    std::vector<tesseract::TessBaseAPI *> m_idle; // of m_apis, not taken
};

// Starts the engine; fails with a description when the data folder lacks
// English data.
HRESULT GetEngineObjectEx(const StartupValues *values, Engine **engine);
// Ends what GetEngineObjectEx started; the engine object must be deleted first.
HRESULT DeinitializeEngine();
HRESULT AdviseFREngineObject(FRDocument *document, IFRDocumentEvents *events, int *cookie);
HRESULT UnadviseFREngineObject(FRDocument *document, int cookie);

} // namespace ocrengine
