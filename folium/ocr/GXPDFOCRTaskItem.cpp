/*
 * Recognises the text of one PDF and stores the result as a new file in the output folder. The
 * factory method opens the document, start hands it to the shared OCR manager, and the manager
 * calls back on its run's thread, where a finished run is written out. Other threads follow the
 * task through its atomic status and the locked output path. The shared engine must be set before
 * start, which does not load it.
 */
#include "GXPDFOCRTaskItem.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "progress/GXPDFProgress.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
QString g_outputFolder;

// The user's Documents folder, as the program names it.
QString userDocumentDir()
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    return dirs.isEmpty() ? QDir::homePath() + QLatin1String("/Documents") : dirs.first();
}
std::mutex g_outputFolderMutex;
} // namespace

void GXPDFOCRTaskItem::setOutputFolder(const QString &folder)
{
    std::lock_guard<std::mutex> guard(g_outputFolderMutex);
    g_outputFolder = folder;
}

QString GXPDFOCRTaskItem::outputFolder()
{
    std::lock_guard<std::mutex> guard(g_outputFolderMutex);
    return g_outputFolder.isEmpty() ? userDocumentDir() : g_outputFolder;
}

// Null when the input cannot be read, no document can be made, or it does not open with this
// password.
std::unique_ptr<GXPDFOCRTaskItem> GXPDFOCRTaskItem::initWithPathPasswordLanguages(const QString &path,
                                                                                 const QString &password,
                                                                                 const QList<int> &languages)
{
    std::unique_ptr<GXPDFOCRTaskItem> task(new GXPDFOCRTaskItem);
    task->m_path = path;
    // Read only: a missing input is not created and a read-only one opens.
    const std::shared_ptr<GXPDFStream> stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!stream)
        return nullptr;
    task->m_document = GXPDFDocument::newDocument();
    if (!task->m_document)
        return nullptr;
    if (task->m_document->openPassword(stream, password) != GXPDFDocument::Opened) {
        task->m_document->close();
        return nullptr;
    }
    task->m_progressObject = GXPDFProgress::create();
    task->m_languages = languages;
    task->m_status.store(StatusNew);
    return task;
}

GXPDFOCRTaskItem::~GXPDFOCRTaskItem()
{
    // The run's thread must not outlive the document it works on.
    if (m_status.load() == StatusRunning)
        cancel();
    // The shared manager outlives the task and must not keep a pointer to it. This comes after the
    // cancel, so that the run's last callback still finds its delegate.
    if (GXPDFOCRManager *manager = sharedOCREngine.load())
        manager->removeDelegate(this);
    if (m_document)
        m_document->close();
}

QString GXPDFOCRTaskItem::outputPath() const
{
    std::lock_guard<std::mutex> guard(m_outputMutex);
    return m_outputPath;
}

void GXPDFOCRTaskItem::start()
{
    GXPDFOCRManager *manager = sharedOCREngine.load();
    if (!manager) {
        m_status.store(StatusFailed);
        return;
    }
    manager->reset();
    // The manager is shared between tasks, so delegates left from an earlier one are dropped and
    // do not hear of this run.
    manager->clearDelegateList();
    manager->addDelegate(this);
    manager->setLanguages(m_languages);
    manager->setProgress(m_progressObject);
    // Set before the run begins: a run that ends at once stores its own status from its thread,
    // and a later store here would overwrite it.
    m_status.store(StatusRunning);
    manager->performOCR(m_document.get());
}

void GXPDFOCRTaskItem::cancel()
{
    if (m_status.load() == StatusRunning) {
        if (GXPDFOCRManager *manager = sharedOCREngine.load())
            manager->cancel();
    }
    // A run that finished and wrote its file stays done.
    int32_t expected = m_status.load();
    // A failed exchange reloads the current status, so the loop ends either with Cancelled stored
    // or on finding Done. A task not yet started, or one that failed, becomes cancelled too.
    while (expected != StatusDone && !m_status.compare_exchange_weak(expected, StatusCancelled)) {
    }
}

bool GXPDFOCRTaskItem::writeResult()
{
    const QString folder = outputFolder();
    if (!QDir().mkpath(folder))
        return false;
    // The whole document goes to a private name first; only a complete file
    // gets the output name, and never over a file that is there.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.ocr-XXXXXX"));
    // Replaces the X characters in the pattern itself, which afterwards holds the real name. The
    // file lies in the output folder because a hard link cannot cross file systems.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const QString temp = QFile::decodeName(pattern);
    bool saved = false;
    {
        // The inner block lets go of the stream before the file gets its final name.
        std::shared_ptr<GXPDFStream> target = GXPDFStream::pdfObjectOnDescriptor(fd);
        saved = target && m_document->saveAsSecurityProgress(target, m_document->docSecurity(), nullptr);
    }
    if (!saved) {
        QFile::remove(temp);
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    // link fails when the name exists, where rename would replace the file. If another program
    // takes the candidate in between, EEXIST leads to another round with a freshly chosen name;
    // any other error ends the search, and the count bounds it.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        long hint = 0;
        const QString candidate = GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillTokenHint(
            m_path, folder, QStringLiteral("pdf"), QStringLiteral("OCR"), &hint);
        if (candidate.isEmpty())
            break;
        if (::link(tempName.constData(), QFile::encodeName(candidate).constData()) == 0) {
            ::unlink(tempName.constData());
            // This runs on the OCR thread while outputPath may be called from another.
            std::lock_guard<std::mutex> guard(m_outputMutex);
            m_outputPath = candidate;
            m_outputHint.store(hint);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    ::unlink(tempName.constData());
    // Reached without a usable name; the private file is gone and m_outputPath is unchanged.
    return false;
}

void GXPDFOCRTaskItem::pdfOCRManagerDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    if (writeResult()) {
        m_pagesDone.store(m_pageCount);
        // Stored last, so whoever sees Done also finds the output path in place.
        m_status.store(StatusDone);
    } else {
        m_status.store(StatusFailed);
    }
}

void GXPDFOCRTaskItem::pdfOCRManagerFailedWithDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    m_status.store(StatusFailed);
}

void GXPDFOCRTaskItem::pdfOCRManagerCanceledWithDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    m_status.store(StatusCancelled);
}
