#pragma once
// The engine document over MuPDF, for the engine's own areas (rendering, page
// operations, fonts, actions, outlines, attachments) to build on.
//
// Rules for code working on a document:
// - Take lock() for the whole operation (it is recursive): MuPDF documents
//   are not thread-safe, and the model renders and searches from workers.
// - Use threadContext() of the calling thread, never a context stored elsewhere.
// - pdf() is null while nothing is open. Every Open, Create and Close makes a
//   new generation(). Engine objects made from a document hold its DocHandle
//   (core/DocHandle.h), whose alive() tells whether that generation is still
//   the open one, and keep each pdf_obj in a DocObject (core/DocObject.h).
// - The decoration managers act on whatever is open and retain() the
//   document itself.

#include "PageChanges.h"
#include "PageMap.h"
#include "vellum/Document.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nsVellum {
class IPDFDocPage;
}

namespace nsVellum::engine {

// A file's bytes in a mapping of their own, made present in one call:
// fresh memory otherwise faults in page by page, which cost more than the
// read on the virtual machines measured. Making it present holds the
// process's memory-map lock throughout, which every other thread's mapping
// and unmapping then waits for: `present` false leaves the pages to fault
// in as they are read, for a read beside the main thread's work.
class FileBytes {
public:
    explicit FileBytes(size_t size, bool present = true);
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    bool valid() const { return m_data != nullptr; }
    unsigned char *data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    unsigned char *m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

// The stream's first `length` bytes (at most the largest file render copies
// are made of), read from its start or, with atOffsets, by positioned reads
// that leave its position alone; null when they cannot all be read, or
// when `stop` is set between the pieces they are read in.
std::shared_ptr<FileBytes> readStreamBytes(IPDFStream *stream, int64_t length, bool atOffsets,
                                           const std::atomic<bool> *stop = nullptr);

// A render thread's copy of a document being opened from its bytes on a
// thread of its own, beside the document's own opening (render/PageAccess.cpp).
// Dropping it does not wait: the thread drops what it opened when nobody took it.
struct CopyAhead;
// Null when no thread can be started. From bytes already read, or from a
// stream that reads at offsets, whose first `length` bytes the thread reads.
std::shared_ptr<CopyAhead> openCopyAhead(std::shared_ptr<const FileBytes> bytes, const std::string &password);
std::shared_ptr<CopyAhead> openCopyAhead(IPDFStream *stream, int64_t length, const std::string &password);
// The bytes its thread read, once it has; null when they could not all be.
std::shared_ptr<const FileBytes> copyAheadBytes(CopyAhead &ahead);
// Lets go of it for good (a failed opening, a close): its thread stops
// reading and opens nothing. Those already waiting for its bytes get none.
void abandonCopyAhead(std::shared_ptr<CopyAhead> &ahead);
// Blocks until no such thread is running, those of closed documents too.
void waitForCopiesAhead();

class EngineDocument final : public CPdfUnknown<IPDFDocument> {
public:
    // A new empty document object, nothing open (one reference for the caller).
    static EngineDocument *create();
    // The implementation behind an engine document; null for a foreign one.
    static EngineDocument *from(IPDFDocument *document);

    // IPDFDocument
    int32_t Open(IPDFStream *stream, const char *password, size_t passwordLength) override;
    bool Create() override;
    bool Close() override;
    bool SaveAs(IPDFStream *target, IPDFDocSecurity *security, IPDFProgress *progress) override;
    bool Save(IPDFStream *target, IPDFProgress *progress) override;
    IPDFStream *GetStream() override;
    bool IsScannedDocument() override;
    IPDFDocSecurity *GetDocSecurity() override;
    IPDFDocInformation *GetDocInformation() override;
    IPDFDocPages *GetDocPages() override;
    IPDFAcroForm *GetAcroForm() override;

    // ---- for engine code ----
    std::recursive_mutex &lock() { return m_mutex; }
    pdf_document *pdf() const { return m_pdf; }
    uint64_t generation() const { return m_generation; }
    void retain() { AddRef(); }

    // A handle on the page whose page dictionary is object `objectNumber`
    // (new reference); the page's identity is that number.
    IPDFDocPage *newPageHandle(int objectNumber);
    // The number of pages. A page tree whose Count claims more pages than
    // the file has objects is counted by walking its leaves. May throw.
    int pageCount(fz_context *ctx);
    static int countPageTree(fz_context *ctx, pdf_document *doc);
    // The object number of the page at a 0-based index; 0 when none. May throw.
    int pageObjectNumber(fz_context *ctx, int index);
    // The 0-based index of the page with that object number; -1 when it is
    // not in the page tree. May throw.
    int pageIndexOfObject(fz_context *ctx, int objectNumber);
    // The page object the last pageObjectNumber() read from the file for
    // the first time, else 0; cleared by asking.
    int takeFreshlyParsedPage() { return m_pageMap.takeFreshlyParsed(); }
    // Every change of the page tree (insert, remove, move) calls this, so
    // the two lookups above stay right.
    void pageTreeChanged() { m_pageMap.invalidate(); }
    // Loads the page at an index for rendering or text work (caller drops it
    // with fz_drop_page). May throw.
    pdf_page *loadPage(fz_context *ctx, int index);

    // ---- security state shared by every security handle ----
    // Authenticates a password with the engine and answers MuPDF's bits
    // (1 none needed, 2 user, 4 owner; 0 failed). A failed attempt would
    // leave MuPDF's file key broken, so the last good password is
    // authenticated again afterwards. Records owner access when granted.
    // Answers are kept per password while the document stays open: deriving
    // a key of the newest encryption is deliberately slow.
    int authenticate(fz_context *ctx, const std::string &password);
    bool ownerGranted() const { return m_ownerGranted; }

    // The standard security written at the next save (set by the security object).
    struct PendingSecurity {
        bool pending = false;
        int method = 0; // MuPDF's PDF_ENCRYPT_*
        std::string ownerPassword;
        std::string userPassword;
        int32_t permissions = -1;
    };
    // Parsed page and form content (owned by content/ContentStore).
    std::shared_ptr<void> &contentStoreSlot() { return m_contentStore; }
    // Decorations as last loaded (owned by decoration/DecorationStore).
    std::shared_ptr<void> &decorationSlot() { return m_decorations; }

    // The bytes the document was opened from, while it is unchanged since
    // (caller holds the lock): render workers open copies of their own from
    // them. Null for a changed document, or when the source cannot be read.
    // An encrypted document answers only with `password`, which receives
    // the password it was opened with, for the copy to authenticate with;
    // it is held in memory only. With `changed`, a changed document whose
    // changes MuPDF records object by object (PageChanges) answers too, and
    // *changed tells whether it has changed.
    std::shared_ptr<const FileBytes> unchangedBytes(fz_context *ctx, std::string *password = nullptr,
                                                    bool *changed = nullptr);
    // Which pages still draw as in those bytes (used under the lock).
    PageChanges &pageChanges() { return m_pageChanges; }
    // The render copy opened beside this opening, for the first render
    // thread to take (caller holds the lock); null once taken or when the
    // document was not long enough to need one.
    std::shared_ptr<CopyAhead> takeCopyAhead() { return std::move(m_copyAhead); }
    // The copy whose thread still reads this opening's bytes, if any (caller
    // holds the lock).
    std::shared_ptr<CopyAhead> bytesAhead() const { return m_bytesAhead; }

    void setPendingSecurity(const PendingSecurity &security) { m_pendingSecurity = security; }
    // The next saves of this opening are written whole, even over a signed
    // revision (after a redaction).
    void requireWholeSave()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_wholeSave = true;
    }
    const PendingSecurity &pendingSecurity() const { return m_pendingSecurity; }

private:
    EngineDocument();
    ~EngineDocument() override;
    void dropContent();
    // The bytes read on the copy's thread become the opening's own.
    void settleBytesAhead();
    bool saveWith(IPDFStream *target, const PendingSecurity &security, IPDFProgress *progress);
    bool writtenBytesReopen(fz_context *ctx, fz_buffer *written, const PendingSecurity &security, int pages);
    // The whole file in memory, written with the document locked; null on failure.
    // A cancel asked through the progress stops the writing.
    fz_buffer *serializeForSave(fz_context *ctx, IPDFStream *target, const PendingSecurity &security, int *pages,
                                IPDFProgress *progress);
    // The opened bytes followed by an update with what changed (locked).
    fz_buffer *serializeIncremental(fz_context *ctx, int *pages, IPDFProgress *progress);

    std::recursive_mutex m_mutex;
    pdf_document *m_pdf = nullptr;
    IPDFStream *m_stream = nullptr;
    uint64_t m_generation = 0;
    std::string m_goodPassword;
    std::map<std::string, int> m_authenticated;
    bool m_ownerGranted = false;
    PendingSecurity m_pendingSecurity;
    bool m_wholeSave = false;
    std::shared_ptr<void> m_contentStore;
    std::shared_ptr<void> m_decorations;
    PageMap m_pageMap;
    PageChanges m_pageChanges;
    std::shared_ptr<const FileBytes> m_openedBytes;
    uint64_t m_openedBytesGeneration = 0;
    std::shared_ptr<CopyAhead> m_copyAhead;
    // The copy whose thread is still reading the opening's bytes, until
    // they are asked for (or a save or a caller's writing could change the file).
    std::shared_ptr<CopyAhead> m_bytesAhead;
};

} // namespace nsVellum::engine
