/*
 * Wraps MuPDF so that its longjmp errors end here as null, false or zero results. A context is
 * made first and passed to each call; if it could not be made, fzGuard refuses the work. openPdf
 * gives a document the caller must drop, which can then be unlocked with authenticate and checked
 * for lost pages.
 */
#include "Fitz.h"

#include <QFile>

#include <mupdf/pdf.h>

namespace transmute {

namespace {
void quiet(void *, const char *) {}
} // namespace

FzContext::FzContext() : m_ctx(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT))
{
    if (m_ctx) {
        fz_set_warning_callback(m_ctx, quiet, nullptr);
        fz_set_error_callback(m_ctx, quiet, nullptr);
        // Registering can throw; the half-ready context is then dropped, and the null one left
        // behind makes openPdf return null.
        fz_try(m_ctx) { fz_register_document_handlers(m_ctx); }
        fz_catch(m_ctx)
        {
            fz_drop_context(m_ctx);
            m_ctx = nullptr;
        }
    }
}

FzContext::~FzContext()
{
    fz_drop_context(m_ctx);
}

QString fzErrorMessage(fz_context *ctx)
{
    const char *message = fz_caught_message(ctx);
    return message && *message ? QString::fromUtf8(message) : QStringLiteral("unknown engine error");
}

fz_document *openPdf(fz_context *ctx, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    fz_document *doc = nullptr;
    const char *cname = name.constData();
    if (!fzGuard(ctx, nullptr, [&] {
            // By content, not by name: only a PDF counts.
            fz_stream *stream = fz_open_file(ctx, cname);
            fz_try(ctx) { doc = fz_open_document_with_stream(ctx, "application/pdf", stream); }
            // The document holds its own reference to the stream, so this one is released on
            // success and failure alike.
            fz_always(ctx) { fz_drop_stream(ctx, stream); }
            fz_catch(ctx) { fz_rethrow(ctx); }
        }))
        return nullptr;
    return doc;
}

bool hasMissingPages(fz_context *ctx, fz_document *doc, int pageCount)
{
    pdf_document *pdf = pdf_specifics(ctx, doc);
    // A file that needed no repair passes without a look at its pages.
    if (!pdf || !pdf_was_repaired(ctx, pdf))
        return false;
    // Repaired into nothing: the page tree was not found.
    if (pageCount <= 0)
        return true;
    bool missing = false;
    const bool read = fzGuard(ctx, nullptr, [&] {
        for (int i = 0; i < pageCount && !missing; ++i)
            missing = !pdf_is_dict(ctx, pdf_lookup_page_obj(ctx, pdf, i));
    });
    // A page tree that throws while being read counts as missing pages too.
    return missing || !read;
}

int authenticate(fz_context *ctx, fz_document *doc, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    const char *p = utf8.constData();
    int answer = 0;
    fzGuard(ctx, nullptr, [&] { answer = fz_authenticate_password(ctx, doc, p); });
    return answer;
}

QByteArray bufferBytes(fz_context *ctx, fz_buffer *buffer)
{
    // The storage still belongs to the buffer; the copy lets the caller drop the buffer
    // afterwards.
    unsigned char *data = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &data);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace transmute
