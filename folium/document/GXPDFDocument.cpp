/*
 * Opens, saves and closes one PDF document and hands out the parts of its model. The parts are
 * made on first request around engine objects and dropped when the document is opened again,
 * created or destroyed, so a part must not be kept across a reopening. Opening reads through a
 * private temporary copy that belongs to the document until the next open or its destruction.
 * Saving first writes modified pages back, then runs the engine, and clears the undo steps and the
 * edited state only on success. The static helpers at the end open files directly, without a
 * private copy, to probe them or draw a thumbnail.
 */
#include "GXPDFDocument.h"
#include "GXPDFEngineWork.h"
#include "GXPDFDocument+PrivateCopy.h"

#include "form/GXPDFAcroForm.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "common/GXPDFCommon.h"
#include "render/GXPDFContentRender.h"
#include "GXPDFDocInformation.h"
#include "resources/GXPDFDocResources.h"
#include "core/GXPDFFactory.h"
#include "attachment/GXPDFFileManager.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "redaction/GXPDFRedaction.h"
#include "progress/GXPDFProgress.h"
#include "values/strings/GXPDFStream.h"
#include "files/AtomicFile.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <vellum/Signature.h>
#include <vellum/Ref.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <type_traits>
#include <utility>

#include <unistd.h>

using nsVellum::Ref;

namespace {

// A part of the document's model, made on first ask around the engine object
// that make() answers (one reference, released here); stays empty while the
// document is not open or the engine has no such part.
template <class Model, class Make, class... Args>
bool makeOnce(std::shared_ptr<Model> &slot, nsVellum::IPDFDocument *document, Make &&make, Args... args)
{
    // The answer is true only in the call that fills the slot, which lets docSecurity register its
    // delegate exactly once per object. A failed attempt leaves the slot empty, so the next
    // request tries again.
    if (slot || !document)
        return false;
    auto held = Ref<std::remove_pointer_t<decltype(make(document))>>::adopt(make(document));
    if (!held)
        return false;
    slot = std::make_shared<Model>(held.get(), args...);
    return true;
}

} // namespace

const QString GXPDFDocumentEditedStateChangeNotification = QStringLiteral("GXPDFDocumentEditedStateChangeNotification");

namespace {
// Relaxed ordering is enough because the number stands alone: no other data is published through
// it.
std::atomic<long> liveDocuments{0};
}

long GXPDFDocument::liveCount() { return liveDocuments.load(std::memory_order_relaxed); }

GXPDFDocument::GXPDFDocument(nsVellum::IPDFDocument *pdfObject)
    : GXPDFObject(pdfObject)
{
    liveDocuments.fetch_add(1, std::memory_order_relaxed);
    if (auto factory = GXPDFFactory::shareFactory())
        m_render = factory->createRender();
    addUndoManagerNotificationObserver();
    // Asks for the page manager, which an engine document that is neither
    // opened nor created does not give yet.
    setRenderContentKind(5);
}

GXPDFDocument::~GXPDFDocument()
{
    // Comes first so that no undo notification reaches the document while its members are being
    // taken apart.
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    // A worker burning marks in holds this document's pages and engine.
    GXPDFRedaction::cancelQueuedMarks(this);
    // Recorded undo steps hold model objects of this document.
    undoManager()->removeAllActions();
    // The model parts go after the queued marks and the undo steps, which refer to objects of this
    // document.
    dropManagers();
    m_originalDocSecurity.reset();
    m_render.reset();
    removeTempFile();
    liveDocuments.fetch_sub(1, std::memory_order_relaxed);
}

std::shared_ptr<GXPDFDocument> GXPDFDocument::newDocument()
{
    auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createDocument() : nullptr;
}

void GXPDFDocument::addUndoManagerNotificationObserver()
{
    cocoa::NotificationCenter &center = cocoa::NotificationCenter::defaultCenter();
    const void *um = undoManager();
    // The platform base has counted the change by the time these run (it
    // observes first); they add the document's own rules.
    center.addObserver(this, cocoa::UndoManager::DidCloseUndoGroupNotification,
                       [this](const cocoa::Notification &) { postEditedStateChange(); }, um);
    center.addObserver(this, cocoa::UndoManager::DidUndoChangeNotification, [this](const cocoa::Notification &) {
        // Undoing the last step means the content is back where it was, so the edited state is
        // cleared. A forced edit, such as a security update, has no undo step to go back over and
        // must keep the document edited.
        if (!undoManager()->canUndo() && !m_forceDocumentEdited)
            updateChangeCount(ChangeCleared);
        postEditedStateChange();
    }, um);
    center.addObserver(this, cocoa::UndoManager::DidRedoChangeNotification,
                       [this](const cocoa::Notification &) { postEditedStateChange(); }, um);
}

void GXPDFDocument::postEditedStateChange()
{
    cocoa::NotificationCenter::defaultCenter().postNotificationName(GXPDFDocumentEditedStateChangeNotification, this);
}

// m_originalDocSecurity is not among these: it survives a reopening and goes in the destructor.
void GXPDFDocument::dropManagers()
{
    m_docInformation.reset();
    m_docSecurity.reset();
    m_docAcroForm.reset();
    m_pageManager.reset();
    m_bookmarkManager.reset();
    m_resourceManager.reset();
    m_attachmentManager.reset();
    m_watermarkManager.reset();
    m_backgroundManager.reset();
    m_headerFooterManager.reset();
    m_batesNumberManager.reset();
}

void GXPDFDocument::removeTempFile()
{
    // The file is deleted only if the registry still lists the path under this document. After
    // removeAllTempFiles the entry is gone, and the same name may by then belong to another
    // document.
    if (!m_tempFilePath.isEmpty() && forgetPrivateCopy(m_tempFilePath, this))
        QFile::remove(m_tempFilePath);
}

void GXPDFDocument::removeAllTempFiles()
{
    // The list is taken and emptied in one locked step. Documents destroyed later find no entry
    // for their path and leave whatever has that name alone.
    for (const QString &path : takePrivateCopies())
        QFile::remove(path);
}

// Reserves a private copy, starts or completes its writing, opens the engine on a stream and then
// authenticates the password. The result is also kept in m_openStatus, except for a null source,
// which answers 0 and changes nothing.
long GXPDFDocument::openPassword(const std::shared_ptr<GXPDFStream> &source, const QString &password)
{
    if (!source)
        return 0;
    // Null becomes empty because the authentication calls below tell them apart: null would reach
    // the engine as a null pointer instead of an empty password.
    const QString pass = password.isNull() ? QStringLiteral("") : password;

    // Must run before m_tempFilePath is overwritten, or the path of the earlier copy would be lost
    // and its file left behind.
    removeTempFile();
    // The copy is written through the descriptor its name was reserved with.
    int copy = -1;
    m_tempFilePath = GXPDFCommon::tempFilePath(QStringLiteral("pdf"), &copy);
    if (!m_tempFilePath.isEmpty())
        notePrivateCopy(m_tempFilePath, this);
    // This stands when no temporary name could be reserved, when there is no engine document or
    // when neither way of copying gave a stream.
    long status = OpenFailed;
    if (!m_tempFilePath.isEmpty() && pdfDocumentObject()) {
        // The engine parses the user's file while the private copy is written
        // beside; the stream goes over to the copy once it is whole, and from
        // then on nothing reads the user's file. Copied first instead, a copy
        // that cannot be written whole is not opened: the engine would meet
        // an empty or partial file.
        std::shared_ptr<GXPDFStream> stream = GXPDFStream::pdfObjectReadingAhead(*source);
        if (stream && writePrivateCopyBeside(stream, copy)) {
            // The copying thread now owns the descriptor: it hands it to the stream or closes it.
            // Setting -1 keeps the close further down from closing it a second time.
            copy = -1;
        } else {
            // Either the file cannot be read ahead or the copying thread is busy; in both cases
            // the descriptor is still ours and the copy is written here, before the engine opens
            // it.
            stream.reset();
            // The exchange hands the descriptor to the stream only after a whole copy. If the
            // writing fails, copy keeps its value and is closed below.
            if (writePrivateCopy(*source, copy))
                stream = GXPDFStream::pdfObjectOnDescriptor(std::exchange(copy, -1));
        }
        if (stream) {
            // Named so that the bytes stay alive for the whole Open call.
            const QByteArray utf8 = pass.toUtf8();
            // Managers of an earlier open describe content that is gone.
            dropManagers();
            status = pdfDocumentObject()->Open(stream->pdfObject(), utf8.constData(), size_t(utf8.size()));
            if (status == Opened) {
                m_password = pass;
                // Asked only after a successful open, so the security object describes the new
                // content. A password is tried in both roles, and the security object remembers it
                // for each role the engine accepts.
                if (auto security = docSecurity()) {
                    if (security->hasUserPassword())
                        security->authenticateUser(pass);
                    if (security->hasOwnerPassword())
                        security->authenticateOwner(pass);
                }
                // Pages are not asked here: a page that cannot be drawn draws
                // what it can and reports its own failure when rendered, and
                // opening stays independent of the page count.
            } else if (status == OpenFailed) {
                // Only this outcome is logged; a damaged file or a missing password reaches the
                // caller through the status alone.
                logEngineFailure("open");
            }
        }
    }
    if (copy >= 0)
        ::close(copy);
    m_openStatus = status;
    return status;
}

bool GXPDFDocument::create()
{
    if (!pdfDocumentObject())
        return false;
    // The model parts are dropped even if the creation then fails; they are made again on the next
    // request.
    dropManagers();
    if (!pdfDocumentObject()->Create()) {
        logEngineFailure("create");
        return false;
    }
    return true;
}

// The undo steps and queued marks go before the engine closes, because they refer to its objects.
// The delegate hears both calls even when the engine reports failure, so the return value is the
// only sign of that. The model parts and the private copy stay until the next open or the
// destructor.
bool GXPDFDocument::close()
{
    if (m_delegate)
        m_delegate->pdfDocumentDocumentWillClose(this, nullptr);
    GXPDFRedaction::cancelQueuedMarks(this);
    undoManager()->removeAllActions();
    updateChangeCount(ChangeCleared);
    const bool closed = pdfDocumentObject() && pdfDocumentObject()->Close();
    if (m_delegate)
        m_delegate->pdfDocumentDocumentDidClose(this, nullptr);
    return closed;
}

namespace {
// A function-local static is built on first use, so a runner can be installed even while other
// static objects are still being initialised.
GXPDFEngineWorkRunner &engineWorkRunner()
{
    static GXPDFEngineWorkRunner runner;
    return runner;
}
// A count rather than a flag: with nested or simultaneous work, the first piece to finish must not
// report that nothing is running.
std::atomic<int> s_engineWorkRunning{0};
} // namespace

// The runner is used by reference while work runs, so install it before any work starts and not
// during it.
void GXPDFSetEngineWorkRunner(GXPDFEngineWorkRunner runner) { engineWorkRunner() = std::move(runner); }

bool GXPDFRunEngineWork(const GXPDFEngineWork &work)
{
    const GXPDFEngineWorkRunner &runner = engineWorkRunner();
    ++s_engineWorkRunning;
    // Without a runner the work is done on the calling thread. A runner that moves it elsewhere
    // must wait for it, since the work refers to locals of the caller and its result is returned
    // here.
    const bool result = runner ? runner(work) : work();
    --s_engineWorkRunning;
    return result;
}

bool GXPDFEngineWorkRunning() { return s_engineWorkRunning.load() > 0; }

namespace {
nsVellum::IPDFProgress *engineProgress(const std::shared_ptr<GXPDFProgress> &progress)
{
    return progress ? progress->pdfObjectAs<nsVellum::IPDFProgress>() : nullptr;
}
} // namespace

bool GXPDFDocument::saveAsSecurityProgress(const std::shared_ptr<GXPDFStream> &target,
                                           const std::shared_ptr<GXPDFDocSecurity> &security,
                                           const std::shared_ptr<GXPDFProgress> &progress)
{
    // The caller's stream is the final destination, so there is nothing left to put in place after
    // the engine has written.
    return writeSecurityProgress(target, security, progress, [] { return true; });
}

// The common path of the whole saves. finish runs after a successful engine write and decides with
// it whether the save counts; if either fails, the undo steps and the edited state stay. The
// delegate is told that saving ended in both cases, so it cannot take that call as a sign of
// success.
bool GXPDFDocument::writeSecurityProgress(const std::shared_ptr<GXPDFStream> &target,
                                          const std::shared_ptr<GXPDFDocSecurity> &security,
                                          const std::shared_ptr<GXPDFProgress> &progress,
                                          const std::function<bool()> &finish)
{
    if (m_delegate)
        m_delegate->pdfDocumentDocumentWillSave(this, nullptr);
    // Has to come before the engine writes, or changes still held in page objects would be missing
    // from the file.
    updatePagesContent();
    const GXPDFEngineWork write = [&] {
        return pdfDocumentObject()->SaveAs(target->pdfObject(), security ? security->pdfSecurityObject() : nullptr,
                                           engineProgress(progress));
    };
    // The file is put in place by the same hand: its bytes are written out
    // there. The edited state is cleared only once it is where it belongs.
    const bool ok = target && pdfDocumentObject() && GXPDFRunEngineWork([&] { return write() && finish(); });
    if (ok) {
        undoManager()->removeAllActions();
        updateChangeCount(ChangeCleared);
        postEditedStateChange();
    } else {
        logEngineFailure("saveAs");
    }
    if (m_delegate)
        m_delegate->pdfDocumentDocumentDidSave(this, nullptr);
    return ok;
}

// Uses the engine's Save instead of SaveAs, takes no security and runs on the calling thread
// without the installed runner. The rules for the edited state and the delegate are those of
// writeSecurityProgress.
bool GXPDFDocument::saveProgress(const std::shared_ptr<GXPDFStream> &target, const std::shared_ptr<GXPDFProgress> &progress)
{
    if (m_delegate)
        m_delegate->pdfDocumentDocumentWillSave(this, nullptr);
    updatePagesContent();
    const bool ok = target && pdfDocumentObject()
                    && pdfDocumentObject()->Save(target->pdfObject(), engineProgress(progress));
    if (ok) {
        undoManager()->removeAllActions();
        updateChangeCount(ChangeCleared);
        postEditedStateChange();
    } else {
        logEngineFailure("save");
    }
    if (m_delegate)
        m_delegate->pdfDocumentDocumentDidSave(this, nullptr);
    return ok;
}

void GXPDFDocument::updatePagesContent()
{
    // Only a page manager already made can hold modified pages.
    if (!m_pageManager)
        return;
    // Goes only through pages that have been made, so the cost follows the pages in use and not
    // the page count.
    for (const auto &page : m_pageManager->madePages()) {
        if (page->needCommitModify()) {
            page->generateContent();
            // Cleared after the content is generated, so a second save does not generate an
            // unchanged page again.
            page->setNeedCommitModify(false);
        }
    }
}

QString GXPDFDocument::freePathBeside(const QString &target) { return cocoa::partialPathBeside(target); }

bool GXPDFDocument::saveToPathSecurityProgress(const QString &path, const std::shared_ptr<GXPDFDocSecurity> &security,
                                               const std::shared_ptr<GXPDFProgress> &progress)
{
    if (path.isEmpty())
        return false;
    // The new file is written under another name beside the target, so path keeps its old content
    // until the finished file replaces it.
    const QString partial = freePathBeside(path);
    auto stream = GXPDFStream::pdfObjectMode(partial, 1);
    const auto finish = [&]() {
        // Checked before the replacement: bytes that could not be written out, for example on a
        // full disk, must not take the place of the old file.
        if (!stream->flush())
            return false;
        stream.reset(); // closes the file before it is renamed
        return cocoa::replaceWithPartial(partial, path);
    };
    // stream is passed by reference, so the reset inside finish really releases it while this call
    // is still running. If the stream could not be made, the save fails and finish, which
    // dereferences it, is not reached.
    const bool ok = writeSecurityProgress(stream, security, progress, finish);
    if (!ok)
        QFile::remove(partial);
    return ok;
}

QString GXPDFDocument::copyFilePath() const
{
    const QString folder = QFileInfo(filePath()).absolutePath();
    QString candidate = QStringLiteral("%1/%2").arg(folder, QFileInfo(m_tempFilePath).fileName());
    for (long n = 1; QFileInfo::exists(candidate); ++n) {
        const QFileInfo c(candidate);
        candidate = QStringLiteral("%1/%2_%3").arg(c.absolutePath(), QString::number(n), c.fileName());
    }
    return candidate;
}

// Makes a new wrapper on every call; null when there is no engine document or it has no stream.
std::shared_ptr<GXPDFStream> GXPDFDocument::docStream() const
{
    if (!pdfDocumentObject())
        return nullptr;
    auto stream = Ref<nsVellum::IPDFStream>::adopt(pdfDocumentObject()->GetStream());
    return stream ? std::make_shared<GXPDFStream>(stream.get()) : nullptr;
}

std::shared_ptr<GXPDFDocInformation> GXPDFDocument::docInformation()
{
    makeOnce(m_docInformation, pdfDocumentObject(),
             [](nsVellum::IPDFDocument *d) { return d->GetDocInformation(); }, this);
    return m_docInformation;
}

std::shared_ptr<GXPDFDocSecurity> GXPDFDocument::docSecurity()
{
    // The document listens to this object so that a security update marks it edited. Registering
    // only when the object is new avoids a second registration on later requests.
    if (makeOnce(m_docSecurity, pdfDocumentObject(),
                 [](nsVellum::IPDFDocument *d) { return d->GetDocSecurity(); }, this))
        m_docSecurity->addDelegate(this);
    return m_docSecurity;
}

std::shared_ptr<GXPDFAcroForm> GXPDFDocument::docAcroForm()
{
    makeOnce(m_docAcroForm, pdfDocumentObject(), [](nsVellum::IPDFDocument *d) { return d->GetAcroForm(); });
    return m_docAcroForm;
}

std::shared_ptr<GXPDFBookmarkManager> GXPDFDocument::bookmarkManager()
{
    makeOnce(m_bookmarkManager, pdfDocumentObject(),
             [](nsVellum::IPDFDocument *d) { return nsVellum::GetPdfBookmarkTree(d); }, this);
    return m_bookmarkManager;
}

std::shared_ptr<GXPDFDocResources> GXPDFDocument::resourceManager()
{
    makeOnce(m_resourceManager, pdfDocumentObject(),
             [](nsVellum::IPDFDocument *d) { return nsVellum::GetPdfDocResources(d); }, this);
    return m_resourceManager;
}

std::shared_ptr<GXPDFFileManager> GXPDFDocument::attachmentManager()
{
    makeOnce(m_attachmentManager, pdfDocumentObject(),
             [](nsVellum::IPDFDocument *d) { return nsVellum::GetPdfFileSpecs(d); }, this);
    return m_attachmentManager;
}

std::shared_ptr<GXPDFPageManager> GXPDFDocument::pageManager()
{
    makeOnce(m_pageManager, pdfDocumentObject(), [](nsVellum::IPDFDocument *d) { return d->GetDocPages(); }, this);
    return m_pageManager;
}

long GXPDFDocument::pageCount() const
{
    if (!pdfDocumentObject())
        return 0;
    // Asks the engine directly, so counting the pages does not make the page manager.
    auto pages = Ref<nsVellum::IPDFDocPages>::adopt(pdfDocumentObject()->GetDocPages());
    return pages ? long(pages->GetPageCount()) : 0;
}

std::shared_ptr<GXPDFPage> GXPDFDocument::pageAtIndex(long index)
{
    auto manager = pageManager();
    return manager ? manager->pageAtIndex(index) : nullptr;
}

bool GXPDFDocument::isScannedDocument() const
{
    return pdfDocumentObject() && pdfDocumentObject()->IsScannedDocument();
}

void GXPDFDocument::setScale(double scale)
{
    // The exact comparison is intended for repeated equal values: setting the same scale again
    // does not call the delegate.
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (m_delegate)
        m_delegate->pdfDocumentModifyScale(this, float(scale));
}

void GXPDFDocument::setRenderContentKind(long kind)
{
    // Stored before the pages are told, so a page that asks for the kind while updating sees the
    // new one. Pages not made yet need no update.
    m_renderContentKind = kind;
    if (auto manager = pageManager())
        for (const auto &page : manager->madePages())
            page->updatePageDisplay();
}

void GXPDFDocument::setForceDocumentEdited(bool edited)
{
    if (edited == m_forceDocumentEdited)
        return;
    // Turning the flag on counts as a change. Turning it off clears the edited state only when
    // nothing can be undone, because remaining undo steps are edits of their own.
    if (edited)
        updateChangeCount(ChangeDone);
    else if (!undoManager()->canUndo())
        updateChangeCount(ChangeCleared);
    postEditedStateChange();
    m_forceDocumentEdited = edited;
}

std::shared_ptr<GXPDFDocSecurity> GXPDFDocument::originalDocSecurity()
{
    if (!m_originalDocSecurity)
        backupDocSecurity();
    return m_originalDocSecurity;
}

// Makes a second wrapper that records its own accepted passwords, apart from those in
// docSecurity(). The document is not its delegate, so an update made through it does not mark the
// document edited. Nothing is made when the file path has no pdf suffix, in either case of
// letters, and originalDocSecurity then answers null.
void GXPDFDocument::backupDocSecurity()
{
    if (QFileInfo(filePath()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0 || !pdfDocumentObject())
        return;
    auto security = Ref<nsVellum::IPDFDocSecurity>::adopt(pdfDocumentObject()->GetDocSecurity());
    if (security)
        m_originalDocSecurity = std::make_shared<GXPDFDocSecurity>(security.get(), this);
}

void GXPDFDocument::pdfDocSecurityUpdateSecurity(GXPDFDocSecurity *, std::nullptr_t)
{
    // A security update leaves no undo step. Without the forced flag, undoing the last ordinary
    // edit would clear the edited state while the new passwords still wait to be saved.
    setForceDocumentEdited(true);
    if (m_delegate)
        m_delegate->pdfDocumentModifySecurity(this, nullptr);
}

QString GXPDFDocument::description() const
{
    return QStringLiteral("<GXPDFDocument: 0x%1>,%2").arg(quintptr(this), 0, 16).arg(QFileInfo(filePath()).fileName());
}

bool GXPDFDocument::isPDFFile(const QString &path)
{
    const QFileInfo info(path);
    // Goes by existence and name, not by content. The comparison is case-sensitive: a.pdf passes
    // and a.PDF does not.
    return info.exists() && info.suffix() == QLatin1String("pdf");
}

// True only when the engine calls the file damaged. A false answer with error set means the
// question could not be decided, because the path is no PDF by name or the status is unknown.
bool GXPDFDocument::isDamagePDFFileError(const QString &path, bool *error)
{
    if (error)
        *error = false;
    if (!isPDFFile(path)) {
        if (error)
            *error = true;
        return false;
    }
    auto document = newDocument();
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!document || !stream || !document->pdfDocumentObject())
        return false;
    // No password is given; a protected file answers OpenNeedPassword, which counts as not
    // damaged.
    const int32_t status = document->pdfDocumentObject()->Open(stream->pdfObject(), "", 0);
    document->close();
    switch (status) {
    case OpenDamaged: return true;
    case OpenFailed: case Opened: case OpenUnsupportedEncryption: case OpenNeedPassword: return false;
    default:
        if (error)
            *error = true;
        return false;
    }
}

// Asks for owner rights, not just for opening: a file that opens with its user password alone
// still answers false. Damage is reported through error here, since it leaves the question open.
bool GXPDFDocument::canDecryptPDFFilePasswordError(const QString &path, const QString &password, bool *error)
{
    if (error)
        *error = false;
    if (!isPDFFile(path)) {
        if (error)
            *error = true;
        return false;
    }
    auto document = newDocument();
    // Read only: probing must neither create nor need write access to the user's file.
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!document || !stream || !document->pdfDocumentObject())
        return false;
    const QByteArray utf8 = password.toUtf8();
    const int32_t status = document->pdfDocumentObject()->Open(stream->pdfObject(), utf8.constData(), size_t(utf8.size()));
    bool answer = false;
    switch (status) {
    case Opened:
        // The password is made non-null for the same reason as in openPassword: the security
        // object passes null as no bytes at all.
        if (auto security = document->docSecurity())
            answer = security->authenticateOwner(password.isNull() ? QStringLiteral("") : password);
        break;
    case OpenDamaged:
        if (error)
            *error = true;
        break;
    case OpenFailed: case OpenUnsupportedEncryption: case OpenNeedPassword: break;
    default:
        if (error)
            *error = true;
        break;
    }
    document->close();
    return answer;
}

bool GXPDFDocument::isEncryptPDFFileError(const QString &path, bool *error)
{
    // The null password opens a file without user password, and the probe then tries the empty
    // owner password. A file that opens freely but has an owner password therefore counts as
    // encrypted. Undecided cases also come out as true, so look at error first.
    return !canDecryptPDFFilePasswordError(path, QString(), error);
}

// The caller receives an open document and has to close it; on failure it is closed here and null
// is returned. The file is read directly through a stream in mode 0.
std::shared_ptr<GXPDFDocument> GXPDFDocument::openForThumbnail(const QString &path, const QString &password)
{
    auto document = newDocument();
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    if (!document || !stream || !document->pdfDocumentObject())
        return nullptr;
    const QByteArray utf8 = password.toUtf8();
    if (document->pdfDocumentObject()->Open(stream->pdfObject(), utf8.constData(), size_t(utf8.size())) != Opened) {
        document->close();
        return nullptr;
    }
    // The security keeps the password it authenticated: removing the
    // passwords of the copy needs it.
    if (auto security = document->docSecurity()) {
        const QString pass = password.isNull() ? QStringLiteral("") : password;
        if (security->hasUserPassword())
            security->authenticateUser(pass);
        if (security->hasOwnerPassword())
            security->authenticateOwner(pass);
    }
    return document;
}

QImage GXPDFDocument::firstPagePreview(const std::shared_ptr<GXPDFDocument> &document, const QSizeF &size)
{
    auto manager = document->pageManager();
    // Needs a non-null, open document. A document without a first page gives a null image.
    return manager && manager->pageAtIndex(0) ? manager->pageAtIndex(0)->previewImage(size) : QImage();
}

QImage GXPDFDocument::thumbnailPDFFilePasswordSize(const QString &path, const QString &password, const QSizeF &size)
{
    if (!isPDFFile(path))
        return {};
    auto document = openForThumbnail(path, password);
    if (!document)
        return {};
    // Drawn before the document is closed, because the preview comes from its pages.
    const QImage image = firstPagePreview(document, size);
    document->close();
    return image;
}

// Saves a temporary copy and draws the thumbnail from that. The copy is opened without a password,
// so a user password has to be removed first; where that is refused, the engine draws the original
// file directly.
QImage GXPDFDocument::thumbnailPDFFile_SystemAPIPasswordSize(const QString &path, const QString &password,
                                                             const QSizeF &size)
{
    if (!isPDFFile(path))
        return {};
    auto document = openForThumbnail(path, password);
    if (!document)
        return {};
    auto security = document->docSecurity();
    // Only the owner may take the passwords off; with the user password
    // alone the thumbnail comes straight from the engine instead.
    if (security && security->hasUserPassword() && !security->removePassword()) {
        document->close();
        // Releases the first document before the fallback opens the same file again.
        document.reset();
        return thumbnailPDFFilePasswordSize(path, password, size);
    }
    QImage image;
    // Held open (and so locked) while it exists: see removeAbandonedPrivateCopies.
    int held = -1;
    const QString copy = GXPDFCommon::tempFilePath(QStringLiteral("pdf"), &held);
    if (!copy.isEmpty()) {
        auto stream = GXPDFStream::pdfObjectMode(copy, 1);
        // Each step runs only if the one before succeeded, so a copy counts as saved only after
        // its bytes were flushed.
        const bool saved = stream && document->saveAsSecurityProgress(stream, security, nullptr) && stream->flush();
        // Closes the writing stream before the copy is opened for reading.
        stream.reset();
        if (saved)
            image = thumbnailImageWithURLImgSize(copy, size);
        // Removed while the descriptor is still held, so the name is gone before the hold on it
        // ends.
        QFile::remove(copy);
    }
    if (held >= 0)
        ::close(held);
    document->close();
    return image;
}

QImage GXPDFDocument::thumbnailImageWithURLImgSize(const QString &path, const QSizeF &size)
{
    // Our own engine stands in for the desktop's thumbnailer; it reads PDF only.
    auto document = openForThumbnail(path, QString());
    if (!document)
        return {};
    const QImage image = firstPagePreview(document, size);
    document->close();
    return image;
}

void GXPDFDocument::setForceDocumentSaveAs(bool saveAs)
{
    m_forceDocumentSaveAs = saveAs;
    // The engine is told only when the flag is turned on. Turning it off changes this document's
    // flag and does not take the request to the engine back.
    if (saveAs && pdfDocumentObject())
        nsVellum::RequireWholeSave(pdfDocumentObject());
}
