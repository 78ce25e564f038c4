#include "EngineDocument.h"

#include "EngineAcroForm.h"
#include "EngineDocInformation.h"
#include "EngineDocSecurity.h"
#include "EmptyPasswordCheck.h"
#include "EmptyStreams.h"
#include "SaveCheck.h"
#include "UpdateOutput.h"
#include "core/Creators.h"
#include "core/DeepGraphs.h"
#include "core/EngineContext.h"
#include "io/FzStreamAdapter.h"
#include "page/EngineDocPage.h"
#include "page/EngineDocPages.h"
#include "resources/SaveFonts.h"
#include "signature/EngineSignature.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace nsVellum::engine {

IPDFDocument *newDocument() { return EngineDocument::create(); }

namespace {

// MuPDF reports an encryption it cannot use (unknown handler, filter, method
// or key length) by an error whose message names the encryption.
bool isEncryptionError(const char *message)
{
    if (!message)
        return false;
    std::string text(message);
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text.find("crypt") != std::string::npos;
}

// Opens a PDF from the stream; answers 1 with *out set, or a failure status.
int openPdf(fz_context *ctx, IPDFStream *stream, pdf_document **out)
{
    fz_stream *stm = nullptr;
    pdf_document *doc = nullptr;
    int status = 0;
    fz_var(status);
    fz_var(stm);
    fz_var(doc);
    fz_try(ctx)
    {
        stm = openInputStream(ctx, stream);
        doc = pdf_open_document_with_stream(ctx, stm);
        status = 1;
    }
    fz_always(ctx) fz_drop_stream(ctx, stm);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        const int code = fz_caught(ctx);
        if (code == FZ_ERROR_MEMORY || code == FZ_ERROR_ABORT)
            status = 0;
        else if (isEncryptionError(fz_caught_message(ctx)))
            status = 3;
        else
            status = 2;
        pdf_drop_document(ctx, doc);
        doc = nullptr;
    }
    *out = doc;
    return status;
}

// A node whose kids are all references and as many as the pages it counts
// holds pages (or nodes of one page each): nothing below it can be a page
// written inside a Kids array, and its pages need not be read at opening.
bool holdsOnlyPageReferences(fz_context *ctx, pdf_obj *node, pdf_obj *kids, int n)
{
    if (n == 0 || pdf_dict_get_int(ctx, node, PDF_NAME(Count)) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!pdf_is_indirect(ctx, pdf_array_get(ctx, kids, i)))
            return false;
    return true;
}

// Page dictionaries written inside a Kids array (invalid, but drawn) become
// objects of their own, so that every page has a number that names it; a
// save writes them as ordinary page objects. Bounded depth, each node once.
void indirectKids(fz_context *ctx, pdf_document *doc, pdf_obj *node, int depth)
{
    if (depth > 64 || !pdf_is_dict(ctx, node) || pdf_mark_obj(ctx, node))
        return;
    fz_try(ctx)
    {
        pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        const int n = pdf_array_len(ctx, kids);
        const int walked = holdsOnlyPageReferences(ctx, node, kids, n) ? 0 : n;
        for (int i = 0; i < walked; ++i) {
            pdf_obj *kid = pdf_array_get(ctx, kids, i);
            if (pdf_is_dict(ctx, kid) && !pdf_is_indirect(ctx, kid)) {
                pdf_obj *ref = pdf_add_object(ctx, doc, kid);
                pdf_array_put_drop(ctx, kids, i, ref);
                kid = pdf_array_get(ctx, kids, i);
            }
            indirectKids(ctx, doc, kid, depth + 1);
        }
    }
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
}

void indirectPages(fz_context *ctx, pdf_document *doc)
{
    fz_try(ctx) indirectKids(ctx, doc, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"), 0);
    fz_catch(ctx) reportFzError(ctx);
}

// A file without a catalog (after MuPDF's repair) or whose page tree cannot
// be walked is unusable.
bool countPages(fz_context *ctx, pdf_document *doc, int *count)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        if (!pdf_is_dict(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root))))
            fz_throw(ctx, FZ_ERROR_SYNTAX, "no document catalog");
        *count = EngineDocument::countPageTree(ctx, doc);
        ok = true;
    }
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

pdf_document *createPdf(fz_context *ctx)
{
    pdf_document *doc = nullptr;
    fz_var(doc);
    fz_try(ctx) doc = pdf_create_document(ctx);
    fz_catch(ctx) reportFzError(ctx);
    return doc;
}

int authenticatePdf(fz_context *ctx, pdf_document *doc, const char *password)
{
    int bits = 0;
    fz_var(bits);
    fz_try(ctx) bits = pdf_authenticate_password(ctx, doc, password);
    fz_catch(ctx) bits = 0;
    return bits;
}

// Puts a trailer entry back as it was before a save (absent stays absent).
void restoreTrailerEntry(fz_context *ctx, pdf_document *doc, pdf_obj *key, pdf_obj *value)
{
    fz_try(ctx)
    {
        pdf_obj *trailer = pdf_trailer(ctx, doc);
        if (value)
            pdf_dict_put(ctx, trailer, key, value);
        else
            pdf_dict_del(ctx, trailer, key);
    }
    fz_catch(ctx) reportFzError(ctx);
}

// Serialises the whole document into a memory buffer, so that a failing
// writer never leaves a half-written target. MuPDF's writer replaces the
// trailer's Encrypt and ID with those of the file it writes, while the
// document keeps decrypting with its own key: both are put back, or a later
// save would label data encrypted with the old key with the new handler.
fz_buffer *writePdf(fz_context *ctx, pdf_document *doc, const pdf_write_options *opts, bool afterFile,
                    const WriteWatch &watch)
{
    fz_buffer *buf = nullptr;
    fz_output *out = nullptr;
    pdf_obj *encrypt = nullptr;
    pdf_obj *id = nullptr;
    fz_var(buf);
    fz_var(out);
    fz_var(encrypt);
    fz_var(id);
    // A write stopped part-way (a cancel) leaves MuPDF's marks of a save
    // under way: the document would read an older revision, or keep later
    // edits out of the next update.
    const int xrefBase = doc->xref_base;
    const int noNewIncrements = doc->disallow_new_increments;
    const int saveInProgress = doc->save_in_progress;
    fz_try(ctx)
    {
        pdf_obj *trailer = pdf_trailer(ctx, doc);
        encrypt = pdf_keep_obj(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt)));
        id = pdf_keep_obj(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(ID)));
        if (afterFile) {
            // An incremental update follows the file's own bytes.
            fz_seek(ctx, doc->file, 0, SEEK_SET);
            buf = fz_read_all(ctx, doc->file, size_t(doc->file_size) + 65536);
            if (int64_t(fz_buffer_storage(ctx, buf, nullptr)) != doc->file_size)
                fz_throw(ctx, FZ_ERROR_GENERIC, "the opened file could not be read back");
        } else {
            buf = fz_new_buffer(ctx, 65536);
        }
        out = watch.progress || afterFile ? newUpdateOutput(ctx, buf, &watch) : fz_new_output_with_buffer(ctx, buf);
        pdf_write_document(ctx, doc, out, const_cast<pdf_write_options *>(opts));
        fz_close_output(ctx, out);
    }
    fz_always(ctx)
    {
        fz_drop_output(ctx, out);
        restoreTrailerEntry(ctx, doc, PDF_NAME(Encrypt), encrypt);
        restoreTrailerEntry(ctx, doc, PDF_NAME(ID), id);
        pdf_drop_obj(ctx, encrypt);
        pdf_drop_obj(ctx, id);
    }
    fz_catch(ctx)
    {
        doc->xref_base = xrefBase;
        doc->disallow_new_increments = noNewIncrements;
        doc->save_in_progress = saveInProgress;
        reportFzError(ctx);
        fz_drop_buffer(ctx, buf);
        buf = nullptr;
    }
    return buf;
}

// The part of a save's progress range the serialising takes; checking and
// writing out the bytes take the rest.
constexpr float kSerialisedPart = 45;

bool cancelled(IPDFProgress *progress) { return progress && progress->NeedToCancelNow(); }

// The writer marks what it writes by a recursive walk from the trailer: it
// runs on a large stack, and a graph deeper than that stack holds is refused.
fz_buffer *writeBounded(pdf_document *doc, const pdf_write_options &opts, const WriteWatch &watch)
{
    fz_buffer *buf = nullptr;
    runOnLargeStack([&](fz_context *ctx) {
        pdf_obj *trailer = pdf_trailer(ctx, doc);
        if (!graphFits(ctx, doc, &trailer, 1))
            return false;
        buf = writePdf(ctx, doc, &opts, false, watch);
        return buf != nullptr;
    });
    return buf;
}

// One object the writer would stop on becomes what readers take it for:
// 1 when it was replaced, 0 when it reads, -1 when reading ran out of memory
// or was stopped.
int replaceIfUnreadable(fz_context *ctx, pdf_document *doc, const int num)
{
    pdf_obj *obj = nullptr;
    fz_buffer *data = nullptr;
    fz_var(obj);
    fz_var(data);
    bool broken = false;
    fz_var(broken);
    fz_try(ctx)
    {
        obj = pdf_load_object(ctx, doc, num);
        if (pdf_is_stream(ctx, obj))
            data = pdf_load_raw_stream_number(ctx, doc, num);
    }
    fz_catch(ctx)
    {
        if (fz_caught(ctx) == FZ_ERROR_MEMORY || fz_caught(ctx) == FZ_ERROR_ABORT) {
            pdf_drop_obj(ctx, obj);
            return -1;
        }
        broken = true;
    }
    fz_drop_buffer(ctx, data);
    int replaced = 0;
    fz_var(replaced);
    if (broken) {
        pdf_obj *ref = nullptr;
        fz_buffer *empty = nullptr;
        fz_var(ref);
        fz_var(empty);
        fz_try(ctx)
        {
            if (pdf_is_stream(ctx, obj)) {
                ref = pdf_new_indirect(ctx, doc, num, 0);
                empty = fz_new_buffer(ctx, 1);
                pdf_update_stream(ctx, doc, ref, empty, 0);
            } else {
                pdf_update_object(ctx, doc, num, PDF_NULL);
            }
            replaced = 1;
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, ref);
            fz_drop_buffer(ctx, empty);
        }
        fz_catch(ctx) reportFzError(ctx);
    }
    pdf_drop_obj(ctx, obj);
    return replaced;
}

// Objects the file holds but nobody can read (a broken object stream, a
// stream whose data is cut off) stop the writer, though readers take them
// for null or empty, as the page showed them. Each becomes what it was read
// as, so the rest of the file can be written; answers whether any did.
bool replaceUnreadableObjects(fz_context *ctx, pdf_document *doc)
{
    int count = 0;
    fz_var(count);
    fz_try(ctx) count = pdf_xref_len(ctx, doc);
    fz_catch(ctx) return false;
    bool replaced = false;
    for (int num = 1; num < count; ++num) {
        const int got = replaceIfUnreadable(ctx, doc, num);
        if (got < 0)
            return false;
        replaced = replaced || got > 0;
    }
    return replaced;
}

// A page tree root whose /Count is not the number of pages the document
// shows (damaged files claim billions) is written with that number, as
// other readers count pages by /Count.
void correctPageCount(fz_context *ctx, pdf_document *doc, int pages)
{
    fz_try(ctx)
    {
        pdf_obj *tree = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
        if (pdf_is_dict(ctx, tree) && pdf_is_array(ctx, pdf_dict_get(ctx, tree, PDF_NAME(Kids)))
            && pdf_dict_get_int(ctx, tree, PDF_NAME(Count)) != pages)
            pdf_dict_put_int(ctx, tree, PDF_NAME(Count), pages);
    }
    fz_catch(ctx) reportFzError(ctx);
}

bool copyToStream(fz_context *ctx, const unsigned char *data, size_t length, IPDFStream *target,
                  IPDFProgress *progress)
{
    fz_output *out = nullptr;
    bool ok = false;
    fz_var(ok);
    fz_var(out);
    fz_try(ctx)
    {
        out = newOutputStream(ctx, target, progress, int64_t(length), 50, 100);
        // Chunks keep progress reports and pause polls flowing on big files.
        const size_t chunk = 1 << 18;
        for (size_t at = 0; at < length; at += chunk)
            fz_write_data(ctx, out, data + at, length - at < chunk ? length - at : chunk);
        fz_close_output(ctx, out);
        ok = true;
    }
    fz_always(ctx) fz_drop_output(ctx, out);
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// What a page shows, as far as telling a scan goes: whether any character
// is visible, and the largest image on it. The first visible character
// ends the run, so a page of text costs little more than its first line.
struct PageScan {
    fz_cookie cookie;
    fz_rect bounds;
    bool hasText;
    float imageArea;
};

struct ScanDevice {
    fz_device base;
    PageScan *scan;
};

// Whitespace counts as no text, as text extraction makes it a space.
bool isBlankCharacter(int c)
{
    return c <= 32 || c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200A) || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

void scanText(fz_device *dev, const fz_text *text)
{
    PageScan *scan = reinterpret_cast<ScanDevice *>(dev)->scan;
    for (const fz_text_span *span = text ? text->head : nullptr; span && !scan->hasText; span = span->next)
        for (int i = 0; i < span->len; ++i)
            if (!isBlankCharacter(span->items[i].ucs)) {
                scan->hasText = true;
                scan->cookie.abort = 1;
                break;
            }
}

void scanImageArea(fz_device *dev, fz_rect area)
{
    PageScan *scan = reinterpret_cast<ScanDevice *>(dev)->scan;
    const fz_rect r = fz_intersect_rect(area, scan->bounds);
    if (!fz_is_empty_rect(r))
        scan->imageArea = std::max(scan->imageArea, (r.x1 - r.x0) * (r.y1 - r.y0));
}

// One page counts as scanned when it shows no text and an image covers most
// of it.
int pageIsScanned(fz_context *ctx, pdf_document *doc, int index)
{
    fz_page *page = nullptr;
    fz_device *dev = nullptr;
    PageScan scan;
    std::memset(&scan, 0, sizeof scan);
    int scanned = -1;
    fz_var(scanned);
    fz_var(page);
    fz_var(dev);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, &doc->super, index);
        scan.bounds = fz_bound_page(ctx, page);
        auto *d = fz_new_derived_device(ctx, ScanDevice);
        dev = &d->base;
        d->scan = &scan;
        d->base.fill_text = [](fz_context *, fz_device *dev, const fz_text *text, fz_matrix, fz_colorspace *,
                               const float *, float, fz_color_params) { scanText(dev, text); };
        d->base.stroke_text = [](fz_context *, fz_device *dev, const fz_text *text, const fz_stroke_state *,
                                 fz_matrix, fz_colorspace *, const float *, float,
                                 fz_color_params) { scanText(dev, text); };
        d->base.clip_text = [](fz_context *, fz_device *dev, const fz_text *text, fz_matrix, fz_rect) {
            scanText(dev, text);
        };
        d->base.clip_stroke_text = [](fz_context *, fz_device *dev, const fz_text *text, const fz_stroke_state *,
                                      fz_matrix, fz_rect) { scanText(dev, text); };
        // Invisible text (a scan's recognised layer) is text too.
        d->base.ignore_text = [](fz_context *, fz_device *dev, const fz_text *text, fz_matrix) {
            scanText(dev, text);
        };
        d->base.fill_image = [](fz_context *, fz_device *dev, fz_image *, fz_matrix ctm, float, fz_color_params) {
            scanImageArea(dev, fz_transform_rect(fz_unit_rect, ctm));
        };
        d->base.fill_image_mask = [](fz_context *, fz_device *dev, fz_image *, fz_matrix ctm, fz_colorspace *,
                                     const float *, float, fz_color_params) {
            scanImageArea(dev, fz_transform_rect(fz_unit_rect, ctm));
        };
        // Text extraction keeps a shading as a picture of its clipped area.
        d->base.fill_shade = [](fz_context *ctx, fz_device *dev, fz_shade *shade, fz_matrix ctm, float,
                                fz_color_params) {
            scanImageArea(dev, fz_intersect_rect(fz_bound_shade(ctx, shade, ctm), fz_device_current_scissor(ctx, dev)));
        };
        fz_run_page(ctx, page, dev, fz_identity, &scan.cookie);
        fz_close_device(ctx, dev);
        const fz_rect b = scan.bounds;
        const float pageArea = (b.x1 - b.x0) * (b.y1 - b.y0);
        scanned = (!scan.hasText && pageArea > 0 && scan.imageArea >= 0.8f * pageArea) ? 1 : 0;
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx)
    {
        // Stopped at the first character: that page is not a scan.
        if (scan.hasText)
            scanned = 0;
        else
            reportFzError(ctx);
    }
    return scanned;
}

// Objects nothing reaches any more (removed attachments, bookmarks, fonts,
// pages) stay out of the written file. Level 1 only marks what is written:
// the open document keeps every object, so live handles and undo steps that
// still use one keep working. Levels 2 and up compact and renumber the open
// document's own objects and must not be used here.
void dropUnreachableObjects(pdf_write_options *opts) { opts->do_garbage = 1; }

pdf_page *loadPdfPage(fz_context *ctx, pdf_document *doc, int index) { return pdf_load_page(ctx, doc, index); }

// A very large file is not held twice: its pages draw through the shared
// document.
constexpr int64_t kLargestCopied = int64_t(256) << 20;
// From this many objects on, opening a render copy (its cross-reference
// table, then the page tree, as long with them) takes long enough that it
// starts once the table is read rather than after the whole opening; below,
// it is over before the pages are laid out, and reading the file whole
// would only add to the opening.
constexpr int kCopyAheadObjects = 5000;
// A file this long takes about as long to read whole as a short document
// takes to open: its copy starts with the opening, before the table is read.
constexpr int64_t kCopyAheadBytes = int64_t(1) << 20;

} // namespace

// The parser's reader seeks back to where it was before its next read.
std::shared_ptr<FileBytes> readStreamBytes(IPDFStream *stream, int64_t length, bool atOffsets,
                                           const std::atomic<bool> *stop)
{
    if (length <= 0 || length > kLargestCopied || (!atOffsets && stream->Seek(0, IPDFStream::SeekBegin) != 0))
        return nullptr;
    // Read beside the main thread, the bytes are not made present at once.
    auto bytes = std::make_shared<FileBytes>(size_t(length), !atOffsets);
    if (!bytes->valid())
        return nullptr;
    // A read that may be stopped goes in pieces, so that it stops soon.
    constexpr size_t kPiece = size_t(8) << 20;
    size_t done = 0;
    while (done < bytes->size()) {
        if (stop && stop->load(std::memory_order_relaxed))
            return nullptr;
        unsigned char *to = bytes->data() + done;
        const size_t want = stop ? std::min(kPiece, bytes->size() - done) : bytes->size() - done;
        const size_t n = atOffsets ? stream->ReadAt(int64_t(done), to, want) : stream->Read(to, want);
        if (n == 0)
            break;
        done += n;
    }
    return done == bytes->size() ? bytes : nullptr;
}

EngineDocument *EngineDocument::create()
{
    auto *doc = new (std::nothrow) EngineDocument;
    if (!doc)
        setLastError(Result::OutOfMemory);
    return doc;
}

EngineDocument *EngineDocument::from(IPDFDocument *document) { return dynamic_cast<EngineDocument *>(document); }

EngineDocument::EngineDocument() { liveDocuments().fetch_add(1, std::memory_order_relaxed); }

EngineDocument::~EngineDocument()
{
    dropContent();
    liveDocuments().fetch_sub(1, std::memory_order_relaxed);
}

void EngineDocument::dropContent()
{
    // Parsed content holds objects of the document: drop it first.
    m_contentStore.reset();
    m_decorations.reset();
    abandonCopyAhead(m_copyAhead);
    m_bytesAhead.reset();
    m_openedBytes.reset();
    m_pageMap.invalidate();
    m_pageChanges.clear();
    if (m_pdf) {
        fz_context *ctx = threadContext();
        pdf_drop_document(ctx, m_pdf);
        m_pdf = nullptr;
    }
    if (m_stream) {
        m_stream->Release();
        m_stream = nullptr;
    }
    m_goodPassword.clear();
    m_authenticated.clear();
    m_ownerGranted = false;
    m_pendingSecurity = PendingSecurity();
    m_wholeSave = false;
    ++m_generation;
}

int32_t EngineDocument::Open(IPDFStream *stream, const char *password, size_t passwordLength)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Until Open returns, only this thread can reach the new document.
    fz_context *ctx = threadContext() ? privateContext() : nullptr;
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return OpenFailed;
    }
    if (!stream) {
        setLastError(Result::InvalidPointer);
        return OpenFailed;
    }
    // MuPDF takes NUL-terminated passwords: a password stops at its first NUL.
    std::string pw;
    if (password)
        pw.assign(password, strnlen(password, passwordLength));

    dropContent();
    // A long document's render copy opens on a thread of its own while the
    // rest of this opening reads the page tree: opened after it, it would
    // hold up the first page by as long again. That thread reads the file
    // too, when the stream lets it read beside the parser; a long file's
    // copy starts before the parser reads anything.
    const int64_t length = stream->GetLength();
    unsigned char probe = 0;
    const bool readsBeside = length > 0 && length <= kLargestCopied && stream->ReadAt(0, &probe, 1) == 1;
    if (readsBeside && length >= kCopyAheadBytes)
        m_copyAhead = openCopyAhead(stream, length, pw);
    pdf_document *doc = nullptr;
    const int status = openPdf(ctx, stream, &doc);
    std::shared_ptr<const FileBytes> early;
    if (status == Opened && !m_copyAhead && pdf_xref_len(ctx, doc) >= kCopyAheadObjects) {
        if (readsBeside) {
            m_copyAhead = openCopyAhead(stream, length, pw);
        } else {
            early = readStreamBytes(stream, length, false);
            if (early)
                m_copyAhead = openCopyAhead(early, pw);
        }
    }
    // Nothing of the document may stay behind in that context's store.
    const auto leaveContext = [ctx] {
        if (ctx != threadContext())
            fz_empty_store(ctx);
    };
    if (status != Opened) {
        // The copy's thread stops and drops what it has.
        abandonCopyAhead(m_copyAhead);
        leaveContext();
        return status;
    }
    m_pdf = doc;
    ++m_generation;
    // The bytes read for the copy are the ones render copies come from.
    if (early) {
        m_openedBytes = std::move(early);
        m_openedBytesGeneration = m_generation;
    } else {
        m_bytesAhead = m_copyAhead;
    }

    if (m_pdf->crypt) {
        // The empty password first: whether a password is needed at all.
        const int known = emptyPasswordBits(ctx, m_pdf);
        if (known >= 0)
            m_authenticated.emplace(std::string(), known);
        const bool needsPassword = authenticate(ctx, std::string()) == 0;
        if (needsPassword) {
            if (!(authenticate(ctx, pw) & 6)) {
                dropContent();
                leaveContext();
                setLastError(Result::Encryption);
                return OpenNeedPassword;
            }
        } else if (!pw.empty()) {
            authenticate(ctx, pw);
        }
    } else {
        m_ownerGranted = true;
    }

    int count = 0;
    if (!countPages(ctx, m_pdf, &count)) {
        dropContent();
        leaveContext();
        return OpenDamaged;
    }
    indirectPages(ctx, m_pdf);
    leaveContext();
    m_stream = stream;
    m_stream->AddRef();
    return Opened;
}

bool EngineDocument::Create()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return false;
    }
    dropContent();
    m_pdf = createPdf(ctx);
    ++m_generation;
    m_ownerGranted = m_pdf != nullptr;
    return m_pdf != nullptr;
}

bool EngineDocument::Close()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    const bool wasOpen = m_pdf != nullptr;
    dropContent();
    if (!wasOpen)
        setLastError(Result::InvalidOperation);
    return wasOpen;
}

int EngineDocument::authenticate(fz_context *ctx, const std::string &password)
{
    if (!m_pdf)
        return 0;
    if (!m_pdf->crypt) {
        m_ownerGranted = true;
        return 1;
    }
    const auto known = m_authenticated.find(password);
    // Every good password yields the same file key: a known answer needs no
    // new derivation, and a known refusal left the key as it was.
    const int bits = known != m_authenticated.end() ? known->second : authenticatePdf(ctx, m_pdf, password.c_str());
    if (known == m_authenticated.end()) {
        m_authenticated.emplace(password, bits);
        const auto good = m_authenticated.find(m_goodPassword);
        if (!bits && good != m_authenticated.end() && good->second)
            authenticatePdf(ctx, m_pdf, m_goodPassword.c_str());
    }
    if (bits) {
        m_goodPassword = password;
        if (bits & 4)
            m_ownerGranted = true;
    }
    return bits;
}

bool EngineDocument::SaveAs(IPDFStream *target, IPDFDocSecurity *security, IPDFProgress *progress)
{
    PendingSecurity pending;
    if (security) {
        auto *impl = dynamic_cast<EngineDocSecurity *>(security);
        if (!impl) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        pending = impl->pendingSecurity();
    }
    return saveWith(target, pending, progress);
}

bool EngineDocument::Save(IPDFStream *target, IPDFProgress *progress)
{
    PendingSecurity pending;
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        pending = m_pendingSecurity;
    }
    return saveWith(target, pending, progress);
}

fz_buffer *EngineDocument::serializeForSave(fz_context *ctx, IPDFStream *target, const PendingSecurity &security,
                                           int *pages, IPDFProgress *progress)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf || !target) {
        setLastError(!m_pdf ? Result::InvalidOperation : Result::InvalidPointer);
        return nullptr;
    }
    // Overwriting the file the document still reads from would destroy it.
    if (target == m_stream) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // A signed revision stays byte for byte: what changed follows it as an
    // update. A change of security, or a redaction, is written whole.
    if (!security.pending && !m_wholeSave && pdf_can_be_saved_incrementally(ctx, m_pdf)
        && signature::holdsSignedRevision(ctx, m_pdf))
        return serializeIncremental(ctx, pages, progress);
    pdf_write_options opts = pdf_default_write_options;
    opts.do_encrypt = PDF_ENCRYPT_KEEP;
    dropUnreachableObjects(&opts);
    if (security.pending) {
        opts.do_encrypt = security.method;
        opts.permissions = security.permissions;
        std::snprintf(opts.opwd_utf8, sizeof opts.opwd_utf8, "%s", security.ownerPassword.c_str());
        std::snprintf(opts.upwd_utf8, sizeof opts.upwd_utf8, "%s", security.userPassword.c_str());
    }
    if (!countPages(ctx, m_pdf, pages)) {
        setLastError(Result::Format);
        return nullptr;
    }
    correctPageCount(ctx, m_pdf, *pages);
    if (!prepareEmptyStreamsForSave(ctx, m_pdf, opts.do_encrypt))
        return nullptr;
    // Fonts embedded from system files are written as subsets.
    const bool subset = subsetFontsForSave(ctx, this);
    // The bytes written are told against the opened file's length: a save
    // writes about as much as it read.
    WriteWatch watch;
    watch.progress = progress;
    watch.expected = m_pdf->file_size;
    watch.to = kSerialisedPart;
    fz_buffer *buf = writeBounded(m_pdf, opts, watch);
    // A damaged file that shows is saved with what it showed.
    if (!buf && !cancelled(progress) && replaceUnreadableObjects(ctx, m_pdf))
        buf = writeBounded(m_pdf, opts, watch);
    m_pageMap.invalidate(); // writing may have tidied the tree
    if (subset)
        restoreFontsAfterSave(ctx, this);
    return buf;
}

fz_buffer *EngineDocument::serializeIncremental(fz_context *ctx, int *pages, IPDFProgress *progress)
{
    if (!countPages(ctx, m_pdf, pages)) {
        setLastError(Result::Format);
        return nullptr;
    }
    if (!prepareEmptyStreamsForSave(ctx, m_pdf, PDF_ENCRYPT_KEEP))
        return nullptr;
    const bool subset = subsetFontsForSave(ctx, this);
    pdf_write_options opts = pdf_default_write_options;
    opts.do_incremental = 1;
    opts.do_encrypt = PDF_ENCRYPT_KEEP;
    // The writer takes the new file for the document's own: the next update
    // must follow the opened bytes again.
    const int64_t startxref = m_pdf->startxref, fileSize = m_pdf->file_size;
    WriteWatch watch;
    watch.progress = progress;
    fz_buffer *buf = writePdf(ctx, m_pdf, &opts, true, watch);
    m_pdf->startxref = startxref;
    m_pdf->file_size = fileSize;
    m_pageMap.invalidate();
    if (subset)
        restoreFontsAfterSave(ctx, this);
    return buf;
}

bool EngineDocument::saveWith(IPDFStream *target, const PendingSecurity &security, IPDFProgress *progress)
{
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return false;
    }
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    // Render copies hold the bytes of the opening, and MuPDF's record of
    // what changed since stays with the document through a save (which
    // writes into memory and keeps this pdf_document). Bytes not read yet
    // are not read once the file may have been written over; a save that
    // loses the record refuses them too.
    std::unique_lock<std::recursive_mutex> saving(m_mutex);
    settleBytesAhead();
    const PageChanges::State before = m_pdf ? m_pageChanges.state(ctx, m_pdf) : PageChanges::State::Unchanged;
    const int64_t recorded = m_pdf ? PageChanges::countChanged(m_pdf) : 0;
    const bool keepBytes = before == PageChanges::State::Unchanged
                           || (before == PageChanges::State::Tracked && m_openedBytes
                               && m_openedBytesGeneration == m_generation);
    if (!keepBytes) {
        m_copyAhead.reset();
        m_openedBytes.reset();
        m_openedBytesGeneration = m_generation;
    }
    int pages = 0;
    fz_buffer *buf = serializeForSave(ctx, target, security, &pages, progress);
    if (m_pdf && keepBytes && recorded > 0
        && (m_pageChanges.state(ctx, m_pdf) != PageChanges::State::Tracked
            || PageChanges::countChanged(m_pdf) < recorded)) {
        m_openedBytes.reset();
        m_openedBytesGeneration = m_generation;
    }
    saving.unlock();
    // Nothing reached the target yet: a cancel leaves it and the document
    // as they were.
    const auto stopIfCancelled = [&] {
        if (!cancelled(progress))
            return false;
        fz_drop_buffer(ctx, buf);
        setLastError(Result::Cancelled);
        return true;
    };
    if (stopIfCancelled())
        return false;
    if (!buf)
        return false;
    if (!writtenBytesReopen(ctx, buf, security, pages)) {
        fz_drop_buffer(ctx, buf);
        setLastError(Result::Format);
        return false;
    }
    if (stopIfCancelled())
        return false;
    if (progress)
        progress->SetPos(50);
    // The finished bytes are the save's own: writing them out, and waiting
    // while the save is paused, happens without the document lock.
    unsigned char *data = nullptr;
    const size_t length = fz_buffer_storage(ctx, buf, &data);
    bool ok = target->Seek(0, IPDFStream::SeekBegin) == 0;
    if (ok)
        ok = copyToStream(ctx, data, length, target, progress);
    else
        setLastError(Result::IO);
    fz_drop_buffer(ctx, buf);
    if (!ok && cancelled(progress))
        setLastError(Result::Cancelled);
    if (ok) {
        // A longer earlier file must not leave its tail behind; streams that
        // cannot change their length were empty to begin with.
        target->SetLength(int64_t(length));
        if (progress)
            progress->SetPos(100);
    }
    return ok;
}

// The written bytes, still in memory, must open with the password that will
// be asked of them and show every page; otherwise nothing reaches the target.
bool EngineDocument::writtenBytesReopen(fz_context *ctx, fz_buffer *written, const PendingSecurity &security,
                                        int pages)
{
    const std::string &password = !security.pending                    ? m_goodPassword
                                  : !security.userPassword.empty()     ? security.userPassword
                                                                       : security.ownerPassword;
    unsigned char *data = nullptr;
    const size_t length = fz_buffer_storage(ctx, written, &data);
    return reopensWithPages(ctx, data, length, password, pages);
}

IPDFStream *EngineDocument::GetStream()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_stream) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // Whoever has the stream may write to it.
    settleBytesAhead();
    m_stream->AddRef();
    return m_stream;
}

bool EngineDocument::IsScannedDocument()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    fz_context *ctx = threadContext();
    int count = 0;
    if (!ctx || !m_pdf || !countPages(ctx, m_pdf, &count) || count == 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (pageIsScanned(ctx, m_pdf, i) != 1)
            return false;
    return true;
}

IPDFDocSecurity *EngineDocument::GetDocSecurity()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return EngineDocSecurity::create(this);
}

IPDFDocInformation *EngineDocument::GetDocInformation()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return EngineDocInformation::create(this);
}

IPDFDocPages *EngineDocument::GetDocPages()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return EngineDocPages::create(this);
}

IPDFAcroForm *EngineDocument::GetAcroForm()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return EngineAcroForm::create(this);
}

IPDFDocPage *EngineDocument::newPageHandle(int objectNumber) { return EngineDocPage::create(this, objectNumber); }

namespace {

// Leaves of a page tree, each node visited once; bounded depth.
int countLeaves(fz_context *ctx, pdf_obj *node, int depth)
{
    if (depth > 64 || !pdf_is_dict(ctx, node) || pdf_mark_obj(ctx, node))
        return 0;
    int count = 0;
    fz_var(count);
    fz_try(ctx)
    {
        pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        if (!pdf_is_array(ctx, kids)) {
            count = 1;
        } else {
            const int n = pdf_array_len(ctx, kids);
            for (int i = 0; i < n; ++i)
                count += countLeaves(ctx, pdf_array_get(ctx, kids, i), depth + 1);
        }
    }
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
    return count;
}

} // namespace

int EngineDocument::countPageTree(fz_context *ctx, pdf_document *doc)
{
    const int claimed = pdf_count_pages(ctx, doc);
    if (claimed <= pdf_xref_len(ctx, doc))
        return claimed;
    pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    return countLeaves(ctx, root, 0);
}

int EngineDocument::pageCount(fz_context *ctx) { return countPageTree(ctx, m_pdf); }

void EngineDocument::settleBytesAhead()
{
    if (!m_bytesAhead)
        return;
    const std::shared_ptr<CopyAhead> ahead = std::move(m_bytesAhead);
    m_openedBytes = copyAheadBytes(*ahead);
    m_openedBytesGeneration = m_generation;
}

int EngineDocument::pageObjectNumber(fz_context *ctx, int index)
{
    if (m_pageMap.reach(ctx, m_pdf, index))
        return m_pageMap.objectAt(index);
    pdf_obj *obj = pdf_lookup_page_obj(ctx, m_pdf, index);
    return obj ? pdf_to_num(ctx, obj) : 0;
}

int EngineDocument::pageIndexOfObject(fz_context *ctx, int objectNumber)
{
    if (objectNumber <= 0)
        return -1;
    if (const int found = m_pageMap.find(ctx, m_pdf, objectNumber); found != -2)
        return found;
    const int count = pageCount(ctx);
    for (int i = 0; i < count; ++i)
        if (pdf_to_num(ctx, pdf_lookup_page_obj(ctx, m_pdf, i)) == objectNumber)
            return i;
    return -1;
}

pdf_page *EngineDocument::loadPage(fz_context *ctx, int index) { return loadPdfPage(ctx, m_pdf, index); }

} // namespace nsVellum::engine

namespace nsVellum::engine {

FileBytes::FileBytes(size_t size, bool present) : m_size(size)
{
    if (size == 0)
        return;
#ifdef MAP_POPULATE
    void *data =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | (present ? MAP_POPULATE : 0), -1, 0);
    if (data != MAP_FAILED) {
        m_data = static_cast<unsigned char *>(data);
        m_mapped = true;
        return;
    }
#endif
    m_data = static_cast<unsigned char *>(std::malloc(size));
}

FileBytes::~FileBytes()
{
#ifdef MAP_POPULATE
    if (m_mapped) {
        munmap(m_data, m_size);
        return;
    }
#endif
    std::free(m_data);
}

std::shared_ptr<const FileBytes> EngineDocument::unchangedBytes(fz_context *ctx, std::string *password,
                                                                bool *changed)
{
    if (!m_pdf || !m_stream)
        return nullptr;
    // Every good password gives the same file key: the copy needs only one.
    if (m_pdf->crypt && !password)
        return nullptr;
    if (password)
        *password = m_pdf->crypt ? m_goodPassword : std::string();
    settleBytesAhead();
    if (m_openedBytesGeneration == m_generation && !m_openedBytes)
        return nullptr;
    const PageChanges::State state = m_pageChanges.state(ctx, m_pdf);
    if (state == PageChanges::State::Untracked || (state == PageChanges::State::Tracked && !changed))
        return nullptr;
    if (changed)
        *changed = state == PageChanges::State::Tracked;
    // Read once per opening; a refusal holds as long.
    if (m_openedBytesGeneration == m_generation)
        return m_openedBytes;
    m_openedBytes.reset();
    m_openedBytesGeneration = m_generation;
    std::shared_ptr<FileBytes> bytes = readStreamBytes(m_stream, m_stream->GetLength(), false);
    if (!bytes)
        return nullptr;
    m_openedBytes = std::move(bytes);
    return m_openedBytes;
}

} // namespace nsVellum::engine
