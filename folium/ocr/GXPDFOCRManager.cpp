/*
 * Loads the OCR plug-in, keeps one manager around its processor and runs recognition on a separate
 * thread. Library, factory and manager are process-wide and are filled in that order under
 * g_loadMutex. A run goes from performOCR to threadPerformOCR, which reads the languages and
 * progress set beforehand and reports the outcome to the delegates. Each manager's m_mutex guards
 * its thread handle and settings, and joinRun is the one place where a run's thread is waited for.
 */
#include "GXPDFOCRManager.h"

#include "document/GXPDFDocument.h"
#include "progress/GXPDFProgress.h"
#include "progress/GXPDFProgressImp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <vector>

#include <dlfcn.h>

std::atomic<GXPDFOCRManager *> sharedOCREngine{nullptr};

namespace {

using CreateOcrFactoryFunction = nsVellum::IPDFOcrFactory *(*)();

std::mutex g_loadMutex; // callers during a load wait for it
void *g_library = nullptr;
nsVellum::IPDFOcrFactory *g_factory = nullptr; // kept for the life of the process
GXPDFOCRManager *g_manager = nullptr;
QString g_pluginFolder;

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt knows the program's folder only once an application object exists; before that the link
    // to the running executable is resolved instead.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

// Takes effect only for later lookups: once the manager exists, pdfObjectWithOwner returns it
// without looking at the folder. An empty folder brings back the program's own.
void GXPDFOCRManager::setPluginFolder(const QString &folder)
{
    std::lock_guard<std::mutex> guard(g_loadMutex);
    g_pluginFolder = folder;
}

QString GXPDFOCRManager::pluginFolder()
{
    return g_pluginFolder.isEmpty() ? programFolder() : g_pluginFolder;
}

bool GXPDFOCRManager::canLoadPlugin(const QString &path, QString *error)
{
    std::lock_guard<std::mutex> guard(g_loadMutex);
    const QString own = (g_pluginFolder.isEmpty() ? programFolder() : g_pluginFolder) +
                        QStringLiteral("/libtextsight.so");
    // Canonical paths make a symbolic link or a relative path count as the same file.
    const bool isOwn = QFileInfo(path).canonicalFilePath() == QFileInfo(own).canonicalFilePath();
    if (g_library && isOwn)
        return true;
    ::dlerror();
    // The dlerror call above drops any older message, so the text copied on failure belongs to
    // this attempt.
    void *library = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        if (error)
            *error = QString::fromLocal8Bit(::dlerror());
        return false;
    }
    // The message is copied before dlclose, which may replace it.
    if (!::dlsym(library, "CreateOcrFactory")) {
        if (error)
            *error = QString::fromLocal8Bit(::dlerror());
        ::dlclose(library);
        return false;
    }
    // The model's own plug-in stays open for the engine; any other goes.
    if (isOwn && !g_library)
        g_library = library;
    else
        ::dlclose(library);
    return true;
}

GXPDFOCRManager *GXPDFOCRManager::pdfObjectWithOwner(GXPDFDocument *owner)
{
    std::lock_guard<std::mutex> guard(g_loadMutex);
    // The owner matters only for the call that creates the manager; later callers get the same one
    // whatever they pass.
    if (g_manager)
        return g_manager;
    const QString path = (g_pluginFolder.isEmpty() ? programFolder() : g_pluginFolder) +
                         QStringLiteral("/libtextsight.so");
    if (!QFileInfo(path).isFile()) {
        qInfo().noquote() << "not found libtextsight.so";
        return nullptr;
    }
    // May already be open through canLoadPlugin. A failure further down keeps what was obtained so
    // far, and the next call carries on from there.
    if (!g_library) {
        g_library = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!g_library) {
            qInfo().noquote() << "cannot open" << path << ::dlerror();
            return nullptr;
        }
    }
    if (!g_factory) {
        auto create = reinterpret_cast<CreateOcrFactoryFunction>(::dlsym(g_library, "CreateOcrFactory"));
        if (!create)
            return nullptr;
        g_factory = create();
        if (!g_factory)
            return nullptr;
    }
    int32_t code = 0;
    nsVellum::IPDFOcrProcessor *processor = g_factory->CreateOcrPdfProcesser(&code);
    if (!processor)
        return nullptr;
    // Release gives up the reference that came with the creation, so it has to follow the
    // constructor, by which the manager takes hold of the processor.
    g_manager = new GXPDFOCRManager(processor, owner);
    processor->Release();
    return g_manager;
}

// When loading fails null is stored, so a later call tries again.
void GXPDFOCRManager::startEngineSynchronized()
{
    if (!sharedOCREngine.load())
        sharedOCREngine.store(pdfObjectWithOwner(nullptr));
}

GXPDFOCRManager::GXPDFOCRManager(nsVellum::IPDFOcrProcessor *processor, GXPDFDocument *owner)
    : GXPDFDocObject(processor)
{
    setPdfDocument(owner);
}

// Destroying a std::thread that is still joinable would end the program.
GXPDFOCRManager::~GXPDFOCRManager() { joinRun(); }

void GXPDFOCRManager::setLanguages(const QList<int> &languages)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_languages = languages;
}

QList<int> GXPDFOCRManager::languages() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_languages;
}

void GXPDFOCRManager::setProgress(const std::shared_ptr<GXPDFProgress> &progress)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_progress = progress;
}

std::shared_ptr<GXPDFProgress> GXPDFOCRManager::progress() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_progress;
}

void GXPDFOCRManager::reset()
{
    if (processor())
        processor()->Reset();
}

// The handle is moved out under the lock but joined outside it, because the run takes m_mutex in
// languages() and progress() and would otherwise never end. A delegate called on the run's thread
// may get here through cancel; a thread cannot join itself, so that call returns at once.
void GXPDFOCRManager::joinRun()
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_ocrThread.joinable() || m_ocrThread.get_id() == std::this_thread::get_id())
            return;
        finished = std::move(m_ocrThread);
    }
    finished.join();
}

// The run keeps a bare pointer, so the document must live until the thread has ended.
long GXPDFOCRManager::performOCR(GXPDFDocument *document)
{
    // One run at a time: the previous run's thread ends first.
    joinRun();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ocrThread = std::thread([this, document] { threadPerformOCR(document); });
    return 0;
}

long GXPDFOCRManager::threadPerformOCR(GXPDFDocument *document)
{
    nsVellum::IPDFOcrProcessor *engine = processor();
    // Starting from failure sends a missing engine, a missing document and refused languages all
    // to the last branch below.
    long result = nsVellum::IPDFOcrProcessor::ResultFailed;
    if (engine && document) {
        const QList<int> ids = languages();
        // With no languages chosen the engine is not told anything and keeps its current setting.
        std::vector<nsVellum::RecogniseLanguageEnum> list;
        for (int id : ids)
            list.push_back(nsVellum::RecogniseLanguageEnum(id));
        // Languages the engine refuses fail the run instead of reading another language.
        const bool accepted = list.empty() || engine->SetRecogniseLanguage(list.data(), list.size()) == 0;
        if (accepted) {
            // The shared pointer is held during the whole run, so a setProgress call meanwhile
            // cannot free the object the engine is using.
            const std::shared_ptr<GXPDFProgress> watcher = progress();
            result = engine->PerformOCR(document->pdfDocumentObject(), watcher ? watcher->progressImp() : nullptr);
        }
    }
    m_isCanceling.store(false);
    if (result == nsVellum::IPDFOcrProcessor::ResultCancelled) {
        commitParams(&GXPDFOCRManagerDelegate::pdfOCRManagerCanceledWithDocument, this, document);
        qInfo().noquote() << "OCR cancel exit";
    } else if (result == nsVellum::IPDFOcrProcessor::ResultDone) {
        // Asked for again, as the progress may have been replaced during the run. It shows 100
        // before the delegates hear of the end.
        if (const std::shared_ptr<GXPDFProgress> watcher = progress())
            watcher->reportProgress(100);
        commitParams(&GXPDFOCRManagerDelegate::pdfOCRManagerDocument, this, document);
    } else {
        commitParams(&GXPDFOCRManagerDelegate::pdfOCRManagerFailedWithDocument, this, document);
        qInfo().noquote() << QString::asprintf("%d", int(result));
    }
    return result;
}

void GXPDFOCRManager::cancel()
{
    m_isCanceling.store(true);
    threadCancel();
    // Waits for the run's thread itself: the run may be past its last
    // cancel check (saving its result), and that ends too.
    joinRun();
    // The run clears the flag itself; this also covers a cancel with no run in progress.
    m_isCanceling.store(false);
}

void GXPDFOCRManager::threadCancel()
{
    if (processor())
        processor()->Cancel();
}
