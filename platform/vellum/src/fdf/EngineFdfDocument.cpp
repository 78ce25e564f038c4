/*
 * Opens, holds and saves an FDF document through MuPDF's PDF object layer. Open checks the header
 * and has MuPDF build a document, which stays under the mutex until Close, the destructor or a
 * newer document replaces it; adopt installs one its caller built. SaveAs prints the used objects
 * and a trailer naming the Root. The file-local helpers catch MuPDF's exceptions, so Open and
 * SaveAs report failure as false.
 */
#include "EngineFdfDocument.h"

#include "core/Creators.h"
#include "core/EngineContext.h"
#include "io/FzStreamAdapter.h"

#include <cstring>

namespace nsVellum::engine {
namespace {

// FDF has PDF's object syntax but its own header and usually no cross
// reference table; MuPDF finds the objects and the trailer by scanning.
bool hasFdfHeader(fz_context *ctx, fz_stream *stm)
{
    unsigned char head[1024];
    const size_t n = fz_read(ctx, stm, head, sizeof head);
    // Bytes before the header are tolerated as long as all five of its characters lie within the
    // first 1024. Testing i + 5 instead of n - 5 keeps the unsigned comparison right for input
    // shorter than five bytes.
    for (size_t i = 0; i + 5 <= n; ++i)
        if (std::memcmp(head + i, "%FDF-", 5) == 0)
            return true;
    return false;
}

pdf_document *openFdf(fz_context *ctx, IPDFStream *source)
{
    fz_stream *stm = nullptr;
    pdf_document *doc = nullptr;
    // Both variables change inside the try and are read after a possible longjmp; fz_var keeps
    // their values from being lost.
    fz_var(stm);
    fz_var(doc);
    fz_try(ctx)
    {
        stm = openInputStream(ctx, source);
        if (!hasFdfHeader(ctx, stm))
            fz_throw(ctx, FZ_ERROR_SYNTAX, "no FDF header");
        // The header check consumed up to 1024 bytes, and the parser has to see the file from its
        // start.
        fz_seek(ctx, stm, 0, SEEK_SET);
        doc = pdf_open_document_with_stream(ctx, stm);
        if (!pdf_is_dict(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root))))
            fz_throw(ctx, FZ_ERROR_SYNTAX, "FDF without catalog");
    }
    // The document keeps its own reference to the stream, so this one is dropped on success too.
    fz_always(ctx) fz_drop_stream(ctx, stm);
    fz_catch(ctx)
    {
        // Non-null only when the catalog check failed; dropping null does nothing.
        pdf_drop_document(ctx, doc);
        reportFzError(ctx);
        return nullptr;
    }
    return doc;
}

void writeObject(fz_context *ctx, pdf_document *doc, fz_output *out, int num)
{
    pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
    // Unset (0) and free ('f') entries have no object to print.
    if (!entry || entry->type == 0 || entry->type == 'f')
        return;
    // Loaded before the try, so a throw here goes straight to writeFdf's handler with nothing to
    // release.
    pdf_obj *obj = pdf_load_object(ctx, doc, num);
    fz_buffer *data = nullptr;
    pdf_obj *dict = nullptr;
    fz_var(data);
    fz_var(dict);
    fz_try(ctx)
    {
        fz_write_printf(ctx, out, "%d %d obj\n", num, entry->gen);
        if (pdf_is_stream(ctx, obj)) {
            data = pdf_load_raw_stream_number(ctx, doc, num);
            dict = pdf_copy_dict(ctx, obj);
            // The data is written raw, still encoded, so the filter entries stay valid. Length is
            // set to the byte count actually loaded, on a copy so that the open document is not
            // changed.
            pdf_dict_put_int(ctx, dict, PDF_NAME(Length), int64_t(fz_buffer_storage(ctx, data, nullptr)));
            pdf_print_obj(ctx, out, dict, 0, 0);
            fz_write_string(ctx, out, "\nstream\n");
            unsigned char *bytes = nullptr;
            const size_t len = fz_buffer_storage(ctx, data, &bytes);
            fz_write_data(ctx, out, bytes, len);
            fz_write_string(ctx, out, "\nendstream");
        } else {
            pdf_print_obj(ctx, out, obj, 0, 0);
        }
        fz_write_string(ctx, out, "\nendobj\n");
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, dict);
        fz_drop_buffer(ctx, data);
        pdf_drop_obj(ctx, obj);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

bool writeFdf(fz_context *ctx, pdf_document *doc, IPDFStream *target)
{
    fz_output *out = nullptr;
    fz_var(out);
    fz_try(ctx)
    {
        out = newOutputStream(ctx, target);
        fz_write_string(ctx, out, "%FDF-1.2\n%\xe2\xe3\xcf\xd3\n");
        const int len = pdf_xref_len(ctx, doc);
        // Object 0 is the head of the free list and never a real object.
        for (int num = 1; num < len; ++num)
            writeObject(ctx, doc, out, num);
        fz_write_string(ctx, out, "trailer\n<</Root ");
        pdf_print_obj(ctx, out, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), 0, 0);
        fz_write_string(ctx, out, ">>\n%%EOF\n");
        // Closing flushes buffered bytes and may throw, so it belongs inside the try; dropping
        // alone would not report a failed write.
        fz_close_output(ctx, out);
    }
    fz_always(ctx) fz_drop_output(ctx, out);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

} // namespace

EngineFdfDocument::~EngineFdfDocument() { Close(); }

bool EngineFdfDocument::Open(IPDFStream *stream)
{
    fz_context *ctx = threadContext();
    if (!stream || !ctx || !stream->CanRead()) {
        setLastError(stream ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    pdf_document *doc = openFdf(ctx, stream);
    if (!doc)
        return false;
    // The old document goes only after the new one has loaded, so a failed Open leaves it in
    // place.
    pdf_drop_document(ctx, m_pdf);
    m_pdf = doc;
    return true;
}

bool EngineFdfDocument::SaveAs(IPDFStream *stream)
{
    fz_context *ctx = threadContext();
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf || !ctx) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    if (!stream || !stream->CanWrite()) {
        setLastError(stream ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    if (!writeFdf(ctx, m_pdf, stream))
        return false;
    return stream->Flush();
}

// Takes the caller's reference without adding one; the caller must not drop doc afterwards.
void EngineFdfDocument::adopt(fz_context *ctx, pdf_document *doc)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    pdf_drop_document(ctx, m_pdf);
    m_pdf = doc;
}

bool EngineFdfDocument::Close()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (!m_pdf) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    if (fz_context *ctx = threadContext())
        pdf_drop_document(ctx, m_pdf);
    m_pdf = nullptr;
    return true;
}

IFDFDocument *newFdfDocument() { return new EngineFdfDocument; }

} // namespace nsVellum::engine
