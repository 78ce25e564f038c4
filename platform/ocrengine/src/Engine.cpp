/*
 * Recognises page images with Tesseract and leaves the text as a PDF. GetEngineObjectEx checks the
 * data folder and makes the Engine, which lends recognisers to its documents and keeps them loaded
 * between runs. A document gathers pages; Process shares them out to worker threads that finish in
 * any order, while a Run under one mutex puts the results back into page order for the single
 * renderer. Export then moves the finished file out of the document's private folder, so the order
 * is add, Process, Export. Failures leave a text for the calling thread and answer a negative
 * code.
 */
#include "ocrengine/Engine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/renderer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace ocrengine {
namespace {

// One text per thread: a message set on a worker would not reach the caller of Process, so workers
// pass theirs through Run::error. Apart from SetFREngineErrorInfo with an empty text, only a
// successful GetEngineObjectEx empties it. The text can thus be older than the latest call, and
// the result code has to be looked at first.
thread_local std::string t_lastError;
// Successful starts not yet matched by DeinitializeEngine. It is a bare count and owns no Engine.
std::atomic<int> g_started{0};

constexpr const char *SystemDataFolder = "/usr/share/tesseract-ocr/5/tessdata";
constexpr int DefaultResolution = 144;

HRESULT fail(HRESULT code, const std::string &description)
{
    t_lastError = description;
    return code;
}

// A folder of that name does not count; a symbolic link to a regular file does, since stat follows
// links.
bool hasData(const std::string &folder, const std::string &code)
{
    struct stat st{};
    return ::stat((folder + "/" + code + ".traineddata").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Picks the number of bytes by the size of the code point and puts six bits into each following
// byte: U+00E9 becomes C3 A9, and U+4E2D becomes E4 B8 AD.
std::string utf8(const std::u32string &text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct NameCode {
    const char *name;
    const char *code;
};
// Names are compared exactly, so "english" is not found. Several names may share a code, as both
// Portuguese ones give "por"; LanguageCodesFromNames then keeps it once.
constexpr NameCode LanguageTable[] = {
    {"Bulgarian", "bul"},         {"Catalan", "cat"},
    {"Czech", "ces"},             {"Croatian", "hrv"},
    {"English", "eng"},           {"French", "fra"},
    {"German", "deu"},            {"Greek", "ell"},
    {"Italian", "ita"},           {"Polish", "pol"},
    {"PortugueseBrazilian", "por"}, {"PortugueseStandard", "por"},
    {"Romanian", "ron"},          {"RomanianMoldavia", "ron"},
    {"Russian", "rus"},           {"RussianOldSpelling", "rus"},
    {"Slovak", "slk"},            {"Spanish", "spa"},
    {"Turkish", "tur"},           {"Ukrainian", "ukr"},
    {"Dutch", "nld"},             {"Hungarian", "hun"},
    {"ChinesePRC", "chi_sim"},    {"ChineseTaiwan", "chi_tra"},
    {"Japanese", "jpn"},          {"Korean", "kor"},
    {"Thai", "tha"},              {"Vietnamese", "vie"},
};

// Reads the plug-in's page image: 54-byte header, 32 bits a pixel, blue
// green red and a spare byte, rows top-down when the height is negative.
Pix *readPageImage(const std::string &path, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[54];
    if (!in.read(reinterpret_cast<char *>(header), sizeof header)) {
        *error = "cannot read page image " + path;
        return nullptr;
    }
    // Puts little-endian numbers together byte by byte, so the machine's own byte order and
    // alignment do not matter: 0x36 0x00 gives 54.
    auto u16 = [&](int at) { return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const int32_t width = int32_t(u32(18));
    const int32_t height = int32_t(u32(22));
    // The rows are read straight after the header, so the pixels must start at byte 54. The size
    // limits are checked before any memory is asked for by these numbers.
    if (header[0] != 'B' || header[1] != 'M' || u32(10) != 54 || u16(28) != 32 || u32(30) != 0 || width <= 0 ||
        height == 0 || width > 40000 || std::abs(height) > 40000) {
        *error = "not a 32-bit page image: " + path;
        return nullptr;
    }
    const int rows = std::abs(height);
    Pix *pix = pixCreate(width, rows, 32);
    if (!pix) {
        *error = "no memory for a page image";
        return nullptr;
    }
    std::vector<unsigned char> line(size_t(width) * 4);
    l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int r = 0; r < rows; ++r) {
        if (!in.read(reinterpret_cast<char *>(line.data()), std::streamsize(line.size()))) {
            pixDestroy(&pix);
            *error = "page image cut short: " + path;
            return nullptr;
        }
        // A positive height means that the file starts with the bottom row. With height 2 the
        // first row read goes to row 1 and the second to row 0; with height -2 they go to 0 and 1.
        l_uint32 *row = data + size_t(height < 0 ? r : rows - 1 - r) * wpl;
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = &line[size_t(x) * 4];
            // Leptonica keeps red in the top byte of the word, then green, then blue: the file
            // bytes 10 20 30 00 become 0x302010FF.
            row[x] = (l_uint32(p[2]) << 24) | (l_uint32(p[1]) << 16) | (l_uint32(p[0]) << 8) | 0xFF;
        }
    }
    return pix;
}

// The drawn page (B G R and a spare byte, rows top-down) as a Pix.
Pix *pixFromSamples(const std::vector<uint8_t> &samples, int width, int height, std::string *error)
{
    // The buffer comes from the caller's draw function, so its length is checked before it is
    // read: 100 by 50 pixels need 20000 bytes, and more is accepted. The product is taken in
    // size_t because the largest allowed page would overflow 32 bits.
    if (width <= 0 || height <= 0 || width > 40000 || height > 40000
        || samples.size() < size_t(width) * size_t(height) * 4) {
        *error = "the page was drawn without samples";
        return nullptr;
    }
    Pix *pix = pixCreate(width, height, 32);
    if (!pix) {
        *error = "no memory for a page image";
        return nullptr;
    }
    l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int r = 0; r < height; ++r) {
        const uint8_t *line = samples.data() + size_t(r) * size_t(width) * 4;
        l_uint32 *row = data + size_t(r) * size_t(wpl);
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = line + size_t(x) * 4;
            row[x] = (l_uint32(p[2]) << 24) | (l_uint32(p[1]) << 16) | (l_uint32(p[0]) << 8) | 0xFF;
        }
    }
    return pix;
}

// Answers an empty string when the folder cannot be made; CreateFRDocument tests for that. An
// empty TMPDIR counts as unset.
std::string makePrivateFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qw-ocrengine-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    return buffer.data();
}

// The shared state of one Process: the workers' progress, the cancel, the
// recognisers at hand, and the pages recognised but not yet written (the
// renderer takes pages in their order).
struct Run {
    // Guards the other fields while workers run, and through writeReady the renderer too. cancel
    // is atomic because it is also set and read without the lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> cancel{false};
    // Every page before this one has been dealt with: written, failed, or passed over after a
    // cancel.
    int nextToWrite = 0;
    int done = 0;          // pages recognised, or given up
    int workersLeft = 0;
    int failures = 0;
    // Counts recognisers being loaded, at work or waiting with a finished page. It is raised
    // before the recogniser is taken, so the limit holds while models are still loading.
    size_t recognisersOut = 0; // taken from the engine for this run
    std::string error;
    std::vector<int> processed; // pages written, not yet told to the sinks
    // Null both before the page is recognised and after it is dealt with; nextToWrite tells the
    // two apart.
    std::vector<tesseract::TessBaseAPI *> waiting; // per page: recognised, not yet written
    std::vector<bool> failed;                     // per page
};

// Tesseract calls this during recognition, on the worker's thread and without the run's lock, so
// it may touch nothing but the atomic flag.
bool cancelRecognition(void *run, int) { return static_cast<Run *>(run)->cancel.load(); }

} // namespace

bool GetFREngineErrorInfo(std::string *description)
{
    if (t_lastError.empty())
        return false;
    if (description)
        *description = t_lastError;
    return true;
}

void SetFREngineErrorInfo(const std::string &description) { t_lastError = description; }

// The first that is not empty wins: the caller's folder, then TESSDATA_PREFIX, then the system
// folder.
std::string ResolveDataFolder(const std::string &requested)
{
    if (!requested.empty())
        return requested;
    const char *prefix = std::getenv("TESSDATA_PREFIX");
    if (prefix && *prefix)
        return prefix;
    return SystemDataFolder;
}

std::string ChooseDataFolder(const std::string &names)
{
    const char *installed = std::getenv("QW_OCR_INSTALLED_DATA");
    if (installed && *installed && hasData(installed, "eng")) {
        // An unknown name gives no codes, which leaves the choice to the resolved folder; its
        // error text is dropped here.
        const std::string codes = LanguageCodesFromNames(names.empty() ? "English" : names, nullptr);
        bool all = !codes.empty();
        size_t start = 0;
        // Walks the codes between the plus signs: in "deu+fra" it tests "deu", goes on at position
        // 4 and tests "fra". The first one missing ends the walk.
        while (all && start < codes.size()) {
            size_t end = codes.find('+', start);
            if (end == std::string::npos)
                end = codes.size();
            all = hasData(installed, codes.substr(start, end - start));
            start = end + 1;
        }
        if (all)
            return installed;
    }
    return ResolveDataFolder(std::string());
}

// Cuts the names at commas and plus signs, trims blanks and looks each up: "English,
// German+English" gives "eng+deu". Empty pieces are skipped, but one unknown name fails the whole
// list. An empty result is the only sign of failure, so error may be null.
std::string LanguageCodesFromNames(const std::string &names, std::string *error)
{
    std::vector<std::string> codes;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find_first_of(",+", start);
        if (end == std::string::npos)
            end = names.size();
        std::string name = names.substr(start, end - start);
        name.erase(0, name.find_first_not_of(" \t"));
        // For a piece of blanks only, the erase above has already emptied it; npos + 1 is then 0
        // and this erase does nothing.
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty()) {
            const auto *hit = std::find_if(std::begin(LanguageTable), std::end(LanguageTable),
                                           [&](const NameCode &e) { return name == e.name; });
            if (hit == std::end(LanguageTable)) {
                if (error)
                    *error = "unknown language \"" + name + "\"";
                return {};
            }
            if (std::find(codes.begin(), codes.end(), hit->code) == codes.end())
                codes.emplace_back(hit->code);
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string &c : codes)
        joined += (joined.empty() ? "" : "+") + c;
    if (joined.empty() && error)
        *error = "no language given";
    return joined;
}

HRESULT LanguageDatabase::CreateCompoundTextLanguage(const std::u32string &names, std::shared_ptr<TextLanguage> *out)
{
    if (!out)
        return fail(E_INVALIDARG, "no place for the language");
    std::string error;
    const std::string codes = LanguageCodesFromNames(utf8(names), &error);
    if (codes.empty())
        return fail(E_INVALIDARG, error);
    // Every code must have its data file before the result is set, so on failure the caller's
    // pointer stays as it was.
    size_t start = 0;
    while (start < codes.size()) {
        size_t end = codes.find('+', start);
        if (end == std::string::npos)
            end = codes.size();
        const std::string code = codes.substr(start, end - start);
        if (!hasData(m_dataFolder, code))
            return fail(E_NODATA, "no language data \"" + code + ".traineddata\" in " + m_dataFolder);
        start = end + 1;
    }
    *out = std::make_shared<TextLanguage>(codes);
    return S_OK;
}

// ---- engine ----------------------------------------------------------------

Engine::Engine(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}

// m_apis owns the taken recognisers as well as the idle ones, so no Process may still be running.
// Documents hold a plain pointer to the engine and cannot run once it is gone.
Engine::~Engine()
{
    for (auto &kept : m_apis)
        kept.api->End();
}

// The caller owns the engine and deletes it. On failure its pointer is null, provided there was a
// place for it. English data is demanded whatever language is used later, as Process falls back to
// "eng".
HRESULT GetEngineObjectEx(const StartupValues *values, Engine **engine)
{
    if (!engine)
        return fail(E_INVALIDARG, "no place for the engine");
    *engine = nullptr;
    const std::string folder = ResolveDataFolder(values ? values->dataFolder : std::string());
    if (!hasData(folder, "eng"))
        return fail(E_NODATA, "no English language data (eng.traineddata) in " + folder);
    *engine = new (std::nothrow) Engine(folder);
    if (!*engine)
        return fail(E_FAIL, "no memory for the engine");
    g_started.fetch_add(1);
    t_lastError.clear();
    return S_OK;
}

HRESULT DeinitializeEngine()
{
    if (g_started.load() <= 0)
        return fail(E_FAIL, "the engine was not started");
    g_started.fetch_sub(1);
    return S_OK;
}

HRESULT Engine::CreateFRDocument(std::shared_ptr<FRDocument> *out)
{
    // The constructor is private and Engine is its friend, so make_shared could not call it.
    std::shared_ptr<FRDocument> document(new (std::nothrow) FRDocument(this));
    if (!document || document->m_folder.empty())
        return fail(E_FAIL, "no private folder for the page images");
    *out = std::move(document);
    return S_OK;
}

HRESULT Engine::CreatePrepareImageMode(std::shared_ptr<PrepareImageMode> *out)
{
    *out = std::make_shared<PrepareImageMode>();
    return S_OK;
}

HRESULT Engine::CreateLanguageDatabase(std::shared_ptr<LanguageDatabase> *out)
{
    *out = std::make_shared<LanguageDatabase>(m_dataFolder);
    return S_OK;
}

HRESULT Engine::CreatePageProcessingParams(std::shared_ptr<PageProcessingParams> *out)
{
    *out = std::make_shared<PageProcessingParams>();
    return S_OK;
}

HRESULT Engine::CreateRecognizerParams(std::shared_ptr<RecognizerParams> *out)
{
    *out = std::make_shared<RecognizerParams>();
    return S_OK;
}

HRESULT Engine::CreateDocumentProcessingParams(std::shared_ptr<DocumentProcessingParams> *out)
{
    *out = std::make_shared<DocumentProcessingParams>();
    return S_OK;
}

HRESULT Engine::CreatePDFExportParams(std::shared_ptr<PDFExportParams> *out)
{
    *out = std::make_shared<PDFExportParams>();
    return S_OK;
}

// Lends a recogniser to one caller until it is given back; ownership stays with m_apis. An idle
// one is handed out again with its model loaded, otherwise a new one is made.
tesseract::TessBaseAPI *Engine::takeRecogniser(const std::string &codes, std::string *error)
{
    {
        std::lock_guard<std::mutex> lock(m_apisMutex);
        // Idle recognisers are kept only for the codes asked for last. A run in "eng+deu" after
        // one in "eng" drops the idle "eng" ones here.
        if (codes != m_codes) {
            // Only idle ones can go now; a taken one goes when given back.
            for (tesseract::TessBaseAPI *api : m_idle)
                drop(api);
            m_idle.clear();
            m_codes = codes;
        }
        if (!m_idle.empty()) {
            tesseract::TessBaseAPI *api = m_idle.back();
            m_idle.pop_back();
            return api;
        }
    }
    // Loading the model takes a while: not under the lock, so that the
    // workers of a run load theirs at the same time.
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(m_dataFolder.c_str(), codes.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
        *error = "the recogniser does not start for \"" + codes + "\" with the data in " + m_dataFolder;
        return nullptr;
    }
    // Text layout as a scan has it; no dictionary-driven page segmentation tricks.
    api->SetPageSegMode(tesseract::PSM_AUTO);
    std::lock_guard<std::mutex> lock(m_apisMutex);
    m_apis.push_back({std::move(api), codes});
    // The object lies behind a unique_ptr, so the pointer stays good when the vector grows or
    // another entry is erased.
    return m_apis.back().api.get();
}

void Engine::giveBackRecogniser(tesseract::TessBaseAPI *api)
{
    if (!api)
        return;
    // Frees the page's image and results but keeps the loaded model. It needs no lock, as the
    // recogniser is still the caller's alone.
    api->Clear();
    std::lock_guard<std::mutex> lock(m_apisMutex);
    const auto it = std::find_if(m_apis.begin(), m_apis.end(), [&](const Kept &k) { return k.api.get() == api; });
    if (it == m_apis.end())
        return;
    // The codes may have changed while this one was out; it would never match a request for the
    // current ones, so it ends here.
    if (it->codes != m_codes)
        drop(api);
    else
        m_idle.push_back(api);
}

// Leaves m_idle alone: takeRecogniser clears that list itself, and giveBackRecogniser drops only
// what was not yet put back.
void Engine::drop(tesseract::TessBaseAPI *api)
{
    const auto it = std::find_if(m_apis.begin(), m_apis.end(), [&](const Kept &k) { return k.api.get() == api; });
    if (it == m_apis.end())
        return;
    it->api->End();
    m_apis.erase(it);
}

// ---- document --------------------------------------------------------------

FRDocument::FRDocument(Engine *engine) : m_engine(engine), m_folder(makePrivateFolder()) {}

FRDocument::~FRDocument() { Close(); }

HRESULT FRDocument::Close()
{
    // An empty folder name marks the document as closed. A second Close, such as the destructor's
    // after an explicit one, therefore succeeds without doing anything.
    if (m_folder.empty())
        return S_OK;
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    m_folder.clear();
    m_pages.clear();
    m_result.clear();
    return ec ? fail(E_FAIL, "cannot remove " + m_folder) : S_OK;
}

HRESULT FRDocument::AddImageFile(const std::string &path, const PrepareImageMode *mode, const void *)
{
    if (m_folder.empty())
        return fail(E_FAIL, "the document is closed");
    std::string error;
    Pix *pix = readPageImage(path, &error);
    if (!pix)
        return fail(E_INVALIDARG, error);
    // The number is the page's index among all pages, drawn ones included, so names do not clash:
    // a file added after one drawn page is page-1.png.
    const std::string file = m_folder + "/page-" + std::to_string(m_pages.size()) + ".png";
    // The quickest compression: pages are kept one after another on the
    // calling thread while the workers wait for them.
    pixSetZlibCompression(pix, 1);
    const int written = pixWrite(file.c_str(), pix, IFF_PNG);
    pixDestroy(&pix);
    if (written != 0)
        return fail(E_FAIL, "cannot keep the page image in " + m_folder);
    // A mode counts only if it overwrites and its automatic choice is off. With 300 set it gives
    // 300; with automatic left on it gives 0, and the default of 144 is used.
    const int resolution = mode && mode->resolution() > 0 ? mode->resolution() : DefaultResolution;
    m_pages.push_back({file, resolution, {}});
    return S_OK;
}

HRESULT FRDocument::AddImageSource(PageDraw draw, const PrepareImageMode *mode)
{
    if (m_folder.empty())
        return fail(E_FAIL, "the document is closed");
    if (!draw)
        return fail(E_INVALIDARG, "no page to draw");
    const int resolution = mode && mode->resolution() > 0 ? mode->resolution() : DefaultResolution;
    // The empty file name goes with a set draw function; Process looks at draw to tell the two
    // kinds of page apart.
    m_pages.push_back({std::string(), resolution, std::move(draw)});
    return S_OK;
}

HRESULT FRDocument::advise(IFRDocumentEvents *events, int *cookie)
{
    if (!events || !cookie)
        return fail(E_INVALIDARG, "no event sink");
    *cookie = m_nextCookie++;
    // The sink is not owned and must live until it is withdrawn. Cookies count up from 1 and are
    // not used again within a document.
    m_sinks.emplace_back(*cookie, events);
    return S_OK;
}

HRESULT FRDocument::unadvise(int cookie)
{
    const auto it = std::find_if(m_sinks.begin(), m_sinks.end(), [&](const auto &s) { return s.first == cookie; });
    if (it == m_sinks.end())
        return fail(E_INVALIDARG, "no such event sink");
    m_sinks.erase(it);
    return S_OK;
}

// Blocks until every worker has ended. Workers take pages by number, recognise them without the
// lock and leave the recogniser in run.waiting; whichever worker fills the gap writes all pages
// then in order. This thread meanwhile only reports to the sinks and collects their cancel.
HRESULT FRDocument::Process(const DocumentProcessingParams *params)
{
    if (m_folder.empty())
        return fail(E_FAIL, "the document is closed");
    if (m_pages.empty())
        return fail(E_INVALIDARG, "no pages to recognise");
    std::string codes = "eng";
    if (params && params->pageProcessingParams() && params->pageProcessingParams()->recognizerParams() &&
        params->pageProcessingParams()->recognizerParams()->language())
        codes = params->pageProcessingParams()->recognizerParams()->language()->codes();

    const int pages = int(m_pages.size());
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than pages: 8 cores and 3 pages give 3 workers and, below, at most 6
    // recognisers out.
    const size_t workers = std::min<size_t>(cores, size_t(pages));
    // A worker whose page waits for an earlier one to be written goes on
    // with another recogniser: as many again as there are workers, so that
    // at most that many pages wait in memory.
    const size_t most = 2 * workers;

    const std::string base = m_folder + "/recognised";
    // The last argument asks for text without the page pictures. The renderer adds ".pdf" to the
    // base name itself, which is why m_result is set to that name at the end.
    tesseract::TessPDFRenderer renderer(base.c_str(), m_engine->dataFolder().c_str(), true);
    if (!renderer.BeginDocument("")) {
        return fail(E_FAIL, "cannot write the recognised text in " + m_folder);
    }
    Run run;
    run.waiting.assign(size_t(pages), nullptr);
    run.failed.assign(size_t(pages), false);
    run.workersLeft = int(workers);
    int next = 0; // under run.mutex

    // Writes the pages that are next in order (lock held).
    auto writeReady = [&] {
        // Stops at the first page still being worked on. If page 1 is ready before page 0, nothing
        // happens; when page 0 comes, both are written and the loop halts at page 2.
        while (run.nextToWrite < pages
               && (run.waiting[size_t(run.nextToWrite)] || run.failed[size_t(run.nextToWrite)])) {
            const int page = run.nextToWrite;
            tesseract::TessBaseAPI *api = run.waiting[size_t(page)];
            run.waiting[size_t(page)] = nullptr;
            if (api) {
                // The page's text still lives inside its recogniser, so it must be written before
                // the recogniser is given back. After a cancel the recogniser is returned
                // unwritten.
                if (!run.cancel && !renderer.AddImage(api)) {
                    run.failed[size_t(page)] = true;
                    if (run.error.empty())
                        run.error = "cannot write the text of page " + std::to_string(page + 1);
                } else if (!run.cancel) {
                    run.processed.push_back(page);
                }
                // Takes the engine's mutex while run.mutex is held. takeRecogniser is called
                // without run.mutex, and nothing may take the two in the opposite order.
                m_engine->giveBackRecogniser(api);
                --run.recognisersOut;
            }
            if (run.failed[size_t(page)]) {
                ++run.failures;
                run.cancel = true; // the other pages are of no use now
            }
            ++run.nextToWrite;
        }
    };

    auto work = [&] {
        std::unique_lock<std::mutex> lock(run.mutex);
        for (;;) {
            // A recogniser first, then a page: the page next in order is
            // always in a worker's hands, so the waiting pages drain.
            run.changed.wait(lock, [&] { return run.cancel || next >= pages || run.recognisersOut < most; });
            if (run.cancel || next >= pages)
                break;
            // The slot and the page are claimed under the same lock, so no two workers get the
            // same page and the limit is not passed.
            ++run.recognisersOut;
            const int page = next++;
            lock.unlock();
            std::string error;
            tesseract::TessBaseAPI *api = m_engine->takeRecogniser(codes, &error);
            Pix *pix = nullptr;
            // Another page may have failed while this one's model was loading; drawing it would
            // then be wasted work.
            if (api && !run.cancel) {
                const Page &source = m_pages[size_t(page)];
                if (source.draw) {
                    std::vector<uint8_t> samples;
                    int width = 0, height = 0;
                    if (source.draw(&samples, &width, &height, &error))
                        pix = pixFromSamples(samples, width, height, &error);
                    else if (error.empty())
                        error = "page " + std::to_string(page + 1) + " could not be drawn";
                } else {
                    pix = pixRead(source.file.c_str());
                    if (!pix)
                        error = "cannot read the kept image of page " + std::to_string(page + 1);
                }
            }
            bool ok = false;
            if (pix) {
                // A picture exists only if a recogniser was taken, so api is not null here. The
                // resolution belongs to the image just set and has to follow it.
                api->SetImage(pix);
                api->SetSourceResolution(m_pages[size_t(page)].resolution);
                tesseract::ETEXT_DESC monitor;
                monitor.cancel = cancelRecognition;
                monitor.cancel_this = &run;
                // A page finished after a cancel counts as not recognised, since it would not be
                // written anyway.
                ok = api->Recognize(&monitor) == 0 && !run.cancel;
                if (!ok && error.empty())
                    error = "recognition failed on page " + std::to_string(page + 1);
                pixDestroy(&pix);
            }
            lock.lock();
            if (ok) {
                run.waiting[size_t(page)] = api;
            } else {
                run.failed[size_t(page)] = true;
                // Only the first real failure leaves its text. Once cancel is set, stopped pages
                // add none, and an empty text later tells a cancel from a failure.
                if (!run.cancel && run.error.empty())
                    run.error = error.empty() ? "recognition failed on page " + std::to_string(page + 1) : error;
                run.cancel = true;
                if (api)
                    m_engine->giveBackRecogniser(api);
                // A failed page never enters waiting, so writeReady will not free its slot; it is
                // freed here.
                --run.recognisersOut;
            }
            ++run.done;
            writeReady();
            run.changed.notify_all();
        }
        // The lock is held again whenever the loop is left, so this count changes under it. The
        // last worker's notice lets Process finish at once.
        --run.workersLeft;
        run.changed.notify_all();
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i)
        threads.emplace_back(work);

    // The sinks hear from this thread: progress, pages done, and their cancel.
    auto tell = [&](int percentage, const std::vector<int> &processed) {
        // Runs without run.mutex, so a slow sink does not hold up the workers. The list is being
        // walked during the calls: a sink must not be advised or withdrawn from inside one.
        for (const auto &[cookie, sink] : m_sinks) {
            bool cancel = false;
            // A cancel counts only when the sink also answers S_OK. The notice after the loop
            // wakes workers waiting for a free recogniser, so that they see it.
            if (sink->OnProgress(this, percentage, &cancel) == S_OK && cancel)
                run.cancel = true;
            for (int page : processed)
                sink->OnPageProcessed(this, page, 0);
        }
        if (run.cancel)
            run.changed.notify_all();
    };
    tell(0, {});
    for (;;) {
        std::vector<int> processed;
        int percentage = 0;
        bool finished = false;
        {
            std::unique_lock<std::mutex> lock(run.mutex);
            // The time limit keeps the sinks being asked about a cancel even while no page
            // finishes. It also makes a missed or spurious wake-up harmless.
            run.changed.wait_for(lock, std::chrono::milliseconds(50));
            finished = run.workersLeft == 0;
            processed.swap(run.processed);
            // Counts pages recognised or given up, written or not: 1 of 3 gives 33.
            percentage = run.done * 100 / pages;
        }
        if (finished)
            break;
        tell(percentage, processed);
    }
    // Workers use run, the renderer and the lambdas on this stack, so no return may come before
    // they are joined. Afterwards run is read without its lock.
    for (std::thread &t : threads)
        t.join();
    // Pages recognised after a cancel or a failure are not written.
    for (tesseract::TessBaseAPI *api : run.waiting)
        if (api)
            m_engine->giveBackRecogniser(api);
    // After a cancel writeReady still moves nextToWrite on without writing, so reaching the last
    // page does not prove success by itself.
    const bool complete = run.nextToWrite == pages && run.failures == 0 && !run.cancel;
    // The document is ended even after a cancel or failure. Its own error is reported only for a
    // complete run; otherwise the earlier cause is answered.
    if (!renderer.EndDocument() && complete)
        return fail(E_FAIL, "cannot finish the recognised text");
    if (!complete) {
        if (run.error.empty())
            return fail(E_ABORT, "recognition cancelled");
        return fail(E_FAIL, run.error);
    }
    tell(100, {});
    m_result = base + ".pdf";
    return S_OK;
}

HRESULT FRDocument::Export(const std::string &path, int format, const PDFExportParams *)
{
    if (format != FEF_PDF)
        return fail(E_INVALIDARG, "only PDF export is offered");
    if (m_result.empty())
        return fail(E_FAIL, "nothing recognised to export");
    std::error_code ec;
    // A rename fails when the target lies on another file system; the file is then copied over any
    // existing one and the original removed.
    std::filesystem::rename(m_result, path, ec);
    if (ec) {
        std::filesystem::copy_file(m_result, path, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            return fail(E_FAIL, "cannot write " + path + ": " + ec.message());
        std::filesystem::remove(m_result, ec);
    }
    // The private file has been moved away, so each successful Process can be exported once; a
    // second Export fails until the document is processed again.
    m_result.clear();
    return S_OK;
}

HRESULT AdviseFREngineObject(FRDocument *document, IFRDocumentEvents *events, int *cookie)
{
    if (!document)
        return fail(E_INVALIDARG, "no document");
    return document->advise(events, cookie);
}

HRESULT UnadviseFREngineObject(FRDocument *document, int cookie)
{
    if (!document)
        return fail(E_INVALIDARG, "no document");
    return document->unadvise(cookie);
}

} // namespace ocrengine
