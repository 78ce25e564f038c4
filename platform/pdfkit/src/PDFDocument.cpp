/*
 * Wraps MuPDF's PDF layer in a class with Qt types. The public methods check and convert their
 * arguments, then pass plain values to free helpers that call MuPDF inside fz_try and turn its
 * exceptions into false or null. Those exceptions are longjmps, so locals changed in a try block
 * and read after it are marked with fz_var. Composed pages are made by turning a source page into
 * a form XObject and drawing it from a new content stream. A source that needs a password must be
 * unlocked before its pages can be counted, copied or placed.
 */
#include <pdfkit/PDFDocument.h>

#include "PDFContext.h"

#include <mupdf/pdf.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace pdfkit {

using detail::threadContext;

struct PDFDocument::Impl
{
    pdf_document *doc = nullptr;
    // Opened from data: the bytes stay alive as long as the document reads them.
    QByteArray data;
    // MuPDF's password test only tries the empty password: a document
    // unlocked with another one still "needs" it.
    bool unlocked = false;
};

namespace {

pdf_document *openFileDoc(fz_context *ctx, const char *path)
{
    pdf_document *doc = nullptr;
    fz_var(doc);
    fz_try(ctx) { doc = pdf_open_document(ctx, path); }
    fz_catch(ctx) { doc = nullptr; }
    return doc;
}

// The memory stream borrows the bytes without copying them, so the caller must keep them alive
// until the document is dropped. The document holds its own reference to the stream, which is why
// the local one is released on success as well as on failure.
pdf_document *openDataDoc(fz_context *ctx, const unsigned char *bytes, size_t size)
{
    pdf_document *doc = nullptr;
    fz_stream *stream = nullptr;
    fz_var(stream);
    fz_var(doc);
    fz_try(ctx)
    {
        stream = fz_open_memory(ctx, bytes, size);
        doc = pdf_open_document_with_stream(ctx, stream);
    }
    fz_always(ctx) { fz_drop_stream(ctx, stream); }
    fz_catch(ctx) { doc = nullptr; }
    return doc;
}

// A document whose page tree cannot be counted counts as not opened.
bool countable(fz_context *ctx, pdf_document *doc)
{
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        // A document still waiting for its password passes without a count, because its page tree
        // cannot be read yet. Otherwise the count itself is ignored; what matters is whether MuPDF
        // throws.
        if (!pdf_needs_password(ctx, doc))
            (void)pdf_count_pages(ctx, doc);
    }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// Source page geometry: its box in user space and the matrix that takes user
// space to an upright, y-up space with the box's lower left at the origin.
bool pageGeometry(fz_context *ctx, pdf_obj *page, fz_rect *box, fz_matrix *upright, float *width, float *height)
{
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        fz_rect media;
        fz_matrix ctm; // user space -> y-down fitz space of the rotated page
        pdf_page_obj_transform(ctx, page, &media, &ctm);
        // Width and height come from the transformed box because rotation swaps them: a 612 by 792
        // page turned by 90 degrees measures 792 by 612 in down.
        const fz_rect down = fz_transform_rect(media, ctm);
        *width = down.x1 - down.x0;
        *height = down.y1 - down.y0;
        *box = media;
        // fitz space is y-down from the top left: flip it onto y-up.
        *upright = fz_concat(ctm, fz_make_matrix(1, 0, 0, -1, -down.x0, down.y1));
    }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// The matrix taking an appearance stream onto its annotation's Rect.
fz_matrix appearanceMatrix(fz_context *ctx, pdf_obj *ap, fz_rect rect)
{
    const fz_rect bbox = pdf_dict_get_rect(ctx, ap, PDF_NAME(BBox));
    const fz_matrix matrix = pdf_dict_get_matrix(ctx, ap, PDF_NAME(Matrix));
    const fz_rect t = fz_transform_rect(bbox, matrix);
    const float tw = t.x1 - t.x0;
    const float th = t.y1 - t.y0;
    // An axis on which the transformed box has no extent keeps scale 1, which avoids a division by
    // zero. Otherwise a box 100 wide and a Rect 50 wide give sx = 0.5.
    const float sx = tw != 0 ? (rect.x1 - rect.x0) / tw : 1;
    const float sy = th != 0 ? (rect.y1 - rect.y0) / th : 1;
    return fz_concat(matrix, fz_make_matrix(sx, 0, 0, sy, rect.x0 - t.x0 * sx, rect.y0 - t.y0 * sy));
}

// N is either the appearance stream itself or a dictionary of streams keyed by state, as for a
// check box, where AS names the current one. The result is borrowed from the annotation and must
// not be dropped. Null means there is nothing to draw.
pdf_obj *normalAppearance(fz_context *ctx, pdf_obj *annot)
{
    pdf_obj *n = pdf_dict_getp(ctx, annot, "AP/N");
    if (pdf_is_stream(ctx, n))
        return n;
    if (pdf_is_dict(ctx, n)) {
        pdf_obj *state = pdf_dict_get(ctx, annot, PDF_NAME(AS));
        pdf_obj *chosen = state ? pdf_dict_get(ctx, n, state) : nullptr;
        if (pdf_is_stream(ctx, chosen))
            return chosen;
    }
    return nullptr;
}

void appendStreamBytes(fz_context *ctx, fz_buffer *out, pdf_obj *stream)
{
    // Loading happens before the try: if it throws, there is no buffer to release yet.
    fz_buffer *bytes = pdf_load_stream(ctx, stream);
    fz_try(ctx)
    {
        fz_append_buffer(ctx, out, bytes);
        // The parts of a Contents array form one stream, so the newline keeps the last token of
        // one part from running into the first token of the next.
        fz_append_byte(ctx, out, '\n');
    }
    fz_always(ctx) { fz_drop_buffer(ctx, bytes); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// Builds, in dst, a form XObject of the source page (contents and resources
// grafted) whose content ends with the page's visible annotations drawn
// through their normal appearances.
pdf_obj *pageForm(fz_context *ctx, pdf_document *dst, pdf_graft_map *map, pdf_obj *page, fz_rect box)
{
    pdf_obj *form = nullptr;
    fz_buffer *content = nullptr;
    pdf_obj *resources = nullptr;
    fz_var(content);
    fz_var(resources);
    fz_var(form);
    fz_try(ctx)
    {
        content = fz_new_buffer(ctx, 1024);
        // This q and the Q after the page's content undo a colour or matrix set at the content's
        // outer level, so that the annotations drawn later start from the form's own space.
        fz_append_string(ctx, content, "q\n");
        pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        // Contents may be one stream or an array of them. With neither, the form holds only the
        // annotations.
        if (pdf_is_array(ctx, contents)) {
            const int n = pdf_array_len(ctx, contents);
            for (int i = 0; i < n; ++i) {
                pdf_obj *part = pdf_array_get(ctx, contents, i);
                if (pdf_is_stream(ctx, part))
                    appendStreamBytes(ctx, content, part);
            }
        } else if (pdf_is_stream(ctx, contents)) {
            appendStreamBytes(ctx, content, contents);
        }
        fz_append_string(ctx, content, "Q\n");

        // Resources may sit on a parent node of the page tree, hence the inheritable lookup. A
        // page with none gets an empty dictionary.
        pdf_obj *srcResources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        resources = srcResources ? pdf_graft_mapped_object(ctx, map, srcResources) : pdf_new_dict(ctx, dst, 1);
        // Grafted resources may be shared with other pages: the annotations
        // get a dictionary of their own.
        if (pdf_is_indirect(ctx, resources) || !pdf_is_dict(ctx, resources)) {
            // The copy is made before the old reference is dropped, so if copying throws,
            // resources still holds a valid object for the cleanup below.
            pdf_obj *copy = pdf_is_dict(ctx, resources) ? pdf_copy_dict(ctx, resources) : pdf_new_dict(ctx, dst, 1);
            pdf_drop_obj(ctx, resources);
            resources = copy;
        }

        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        // The length of a missing Annots array is 0, which skips the loop.
        const int count = pdf_array_len(ctx, annots);
        pdf_obj *xobjects = nullptr;
        for (int i = 0; i < count; ++i) {
            pdf_obj *annot = pdf_array_get(ctx, annots, i);
            const int flags = pdf_dict_get_int(ctx, annot, PDF_NAME(F));
            if (flags & (PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_INVISIBLE | PDF_ANNOT_IS_NO_VIEW))
                continue;
            // A Popup is the on-screen note window of another annotation, not part of the page's
            // picture.
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Popup)))
                continue;
            pdf_obj *ap = normalAppearance(ctx, annot);
            if (!ap)
                continue;
            const fz_rect rect = pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect));
            // An empty Rect would scale the appearance down to nothing.
            if (fz_is_empty_rect(rect))
                continue;
            // The XObject dictionary is prepared only when the first annotation is really drawn.
            // It is copied even though resources is already private, because that copy is shallow
            // and its XObject entry may still be shared with other pages. After the put, resources
            // owns the dictionary and xobjects is only a borrowed pointer.
            if (!xobjects) {
                xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
                if (pdf_is_dict(ctx, xobjects)) {
                    xobjects = pdf_copy_dict(ctx, xobjects);
                    pdf_dict_put_drop(ctx, resources, PDF_NAME(XObject), xobjects);
                } else {
                    xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 4);
                }
            }
            char name[32];
            // The array index keeps the names distinct within this form; skipped annotations leave
            // gaps, such as QwAnnot0 followed by QwAnnot2.
            fz_snprintf(name, sizeof name, "QwAnnot%d", i);
            pdf_dict_puts_drop(ctx, xobjects, name, pdf_graft_mapped_object(ctx, map, ap));
            const fz_matrix m = appearanceMatrix(ctx, ap, rect);
            fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f, name);
        }
        // The form stays in the source page's user space, with its box as BBox to clip the
        // content. Rotation, scale and offset are left to the cm operator that placePages writes.
        // The form keeps its own hold on the resources, so the local references are dropped below.
        form = pdf_new_xobject(ctx, dst, box, fz_identity, resources, content);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, resources);
    }
    // Passing the exception on lets placePages release its own objects and report the failure.
    fz_catch(ctx) { fz_rethrow(ctx); }
    return form;
}

// Holds plain values only, because placePages reads it inside fz_try, where a longjmp would skip
// destructors. src is borrowed from the placement's document, which must stay alive during the
// call.
struct RawPlacement
{
    pdf_document *src;
    int index;
    double scale;
    double ox;
    double oy;
};

// Draws the items in order, later ones on top, and inserts the page last, so a failure while the
// forms are being built adds no page to dst. Forms already stored then stay behind unreferenced,
// and the garbage option in writeData leaves them out of the output.
bool placePages(fz_context *ctx, pdf_document *dst, const RawPlacement *items, int count, float paperW,
                float paperH)
{
    pdf_graft_map *map = nullptr;
    pdf_obj *form = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *content = nullptr;
    pdf_obj *page = nullptr;
    pdf_document *mapped = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(map);
    fz_var(form);
    fz_var(resources);
    fz_var(content);
    fz_var(page);
    fz_var(mapped);
    fz_try(ctx)
    {
        content = fz_new_buffer(ctx, 256);
        resources = pdf_new_dict(ctx, dst, 1);
        pdf_obj *xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        // The re W n sequence sets the paper as clip path without painting it. It holds for all
        // the placements until the Q that closes the content.
        fz_append_printf(ctx, content, "q 0 0 %g %g re W n\n", paperW, paperH);
        for (int i = 0; i < count; ++i) {
            const RawPlacement &item = items[i];
            pdf_obj *srcPage = pdf_lookup_page_obj(ctx, item.src, item.index);
            fz_rect media;
            fz_matrix ctm; // user space -> the rotated page's y-down space
            pdf_page_obj_transform(ctx, srcPage, &media, &ctm);
            const fz_rect down = fz_transform_rect(media, ctm);
            const float w = down.x1 - down.x0;
            const float h = down.y1 - down.y0;
            // The test is written as a negation so that NaN sizes fail it too. A skipped item is
            // not an error: the page is still added with the remaining items.
            if (!(w > 0 && h > 0 && std::isfinite(item.scale) && item.scale > 0))
                continue;
            // y-down onto y-up, lower left at the origin.
            const fz_matrix upright = fz_concat(ctm, fz_make_matrix(1, 0, 0, -1, -down.x0, down.y1));
            // A graft map remembers which objects of one source were already copied, so
            // neighbouring items from the same document share fonts and images. It must not serve
            // another source, since object numbers mean something else there. Items from A, A, B,
            // A use three maps.
            if (item.src != mapped) {
                pdf_drop_graft_map(ctx, map);
                // Cleared before the new map is made, because if that throws, the cleanup would
                // otherwise drop the old map a second time.
                map = nullptr;
                map = pdf_new_graft_map(ctx, dst);
                mapped = item.src;
            }
            form = pageForm(ctx, dst, map, srcPage, media);
            char name[32];
            // Named by position in items, so two placements of the same page get separate entries.
            fz_snprintf(name, sizeof name, "QwPage%d", i);
            pdf_dict_puts(ctx, xobjects, name, form);
            pdf_drop_obj(ctx, form);
            // The dictionary now holds the form. Clearing the pointer keeps the cleanup from
            // releasing it again.
            form = nullptr;
            const float s = float(item.scale);
            // Scaling comes first and the offset is added unscaled. For an unrotated 612 by 792
            // page with its box at the origin, upright is the identity; scale 0.5 and offset (20,
            // 30) then take its top right corner to (326, 426).
            const fz_matrix m = fz_concat(upright, fz_make_matrix(s, 0, 0, s, float(item.ox), float(item.oy)));
            fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f, name);
        }
        fz_append_string(ctx, content, "Q\n");
        // The new page has rotation 0 because the source's rotation is already part of each
        // placement's matrix. Inserting at -1 appends.
        page = pdf_add_page(ctx, dst, fz_make_rect(0, 0, paperW, paperH), 0, resources, content);
        pdf_insert_page(ctx, dst, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, form);
        pdf_drop_graft_map(ctx, map);
    }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// Adds the image as an XObject and draws it on a new last page. x and y are the lower left corner
// of the image in points, w and h its drawn size, whatever its pixel size is.
bool imagePage(fz_context *ctx, pdf_document *dst, const unsigned char *bytes, size_t size, float paperW,
               float paperH, float x, float y, float w, float h)
{
    fz_buffer *buffer = nullptr;
    fz_image *image = nullptr;
    pdf_obj *ref = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *content = nullptr;
    pdf_obj *page = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(buffer);
    fz_var(image);
    fz_var(ref);
    fz_var(resources);
    fz_var(content);
    fz_var(page);
    fz_try(ctx)
    {
        // The bytes are copied, so the caller's array is needed only during this call.
        buffer = fz_new_buffer_from_copied_data(ctx, bytes, size);
        image = fz_new_image_from_buffer(ctx, buffer);
        ref = pdf_add_image(ctx, dst, image);
        resources = pdf_new_dict(ctx, dst, 1);
        pdf_obj *xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, xobjects, "QwImage", ref);
        content = fz_new_buffer(ctx, 128);
        // An image fills the unit square, so the matrix stretches it to w by h and moves it to x,
        // y. With w 200, h 100, x 50 and y 60, the corner (1, 1) lands on (250, 160).
        fz_append_printf(ctx, content, "q %g 0 0 %g %g %g cm /QwImage Do Q\n", w, h, x, y);
        page = pdf_add_page(ctx, dst, fz_make_rect(0, 0, paperW, paperH), 0, resources, content);
        pdf_insert_page(ctx, dst, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, ref);
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) { ok = false; }
    return ok;
}

bool blankPage(fz_context *ctx, pdf_document *dst, float w, float h)
{
    pdf_obj *page = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *content = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(page);
    fz_var(resources);
    fz_var(content);
    fz_try(ctx)
    {
        resources = pdf_new_dict(ctx, dst, 1);
        // The 1 is an initial capacity, not a length: the content stays empty.
        content = fz_new_buffer(ctx, 1);
        page = pdf_add_page(ctx, dst, fz_make_rect(0, 0, w, h), 0, resources, content);
        pdf_insert_page(ctx, dst, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// One map serves the whole copy, so a font or image used on several pages is copied into dst once.
// A source without pages succeeds and adds nothing.
bool graftAll(fz_context *ctx, pdf_document *dst, pdf_document *src)
{
    bool ok = true;
    fz_var(ok);
    pdf_graft_map *map = nullptr;
    fz_var(map);
    fz_try(ctx)
    {
        map = pdf_new_graft_map(ctx, dst);
        const int n = pdf_count_pages(ctx, src);
        for (int i = 0; i < n; ++i)
            pdf_graft_mapped_page(ctx, map, -1, src, i);
    }
    fz_always(ctx) { pdf_drop_graft_map(ctx, map); }
    fz_catch(ctx) { ok = false; }
    return ok;
}

// On success the caller owns the buffer in *out and must drop it; on failure *out is null.
bool writeData(fz_context *ctx, pdf_document *doc, fz_buffer **out)
{
    fz_buffer *buffer = nullptr;
    fz_output *output = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(buffer);
    fz_var(output);
    fz_try(ctx)
    {
        buffer = fz_new_buffer(ctx, 64 * 1024);
        output = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        options.do_garbage = 1;
        // A document opened from an encrypted file is written without its encryption.
        options.do_encrypt = PDF_ENCRYPT_NONE;
        pdf_write_document(ctx, doc, output, &options);
        // Closing flushes what is still pending and may throw, so it belongs inside the try.
        // Dropping the output afterwards only frees it.
        fz_close_output(ctx, output);
    }
    fz_always(ctx) { fz_drop_output(ctx, output); }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, buffer);
        buffer = nullptr;
        ok = false;
    }
    *out = buffer;
    return ok;
}

} // namespace

PDFDocument::PDFDocument(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

PDFDocument::~PDFDocument()
{
    // This body runs before m_impl is destroyed, so the MuPDF document is closed while Impl::data
    // still backs its stream. The context is that of the destroying thread, which need not be the
    // one that opened the document.
    if (m_impl->doc)
        if (fz_context *ctx = threadContext())
            pdf_drop_document(ctx, m_impl->doc);
}

std::unique_ptr<PDFDocument> PDFDocument::create()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    pdf_document *doc = nullptr;
    fz_var(doc);
    fz_try(ctx) { doc = pdf_create_document(ctx); }
    fz_catch(ctx) { doc = nullptr; }
    if (!doc)
        return nullptr;
    // The owning C++ objects are created only after the try block has ended, so no longjmp can
    // skip their destructors.
    auto impl = std::make_unique<Impl>();
    impl->doc = doc;
    return std::unique_ptr<PDFDocument>(new PDFDocument(std::move(impl)));
}

std::unique_ptr<PDFDocument> PDFDocument::openFile(const QString &path)
{
    fz_context *ctx = threadContext();
    if (!ctx || path.isEmpty())
        return nullptr;
    const QByteArray local = path.toLocal8Bit();
    pdf_document *doc = openFileDoc(ctx, local.constData());
    if (!doc)
        return nullptr;
    if (!countable(ctx, doc)) {
        // No Impl owns the document yet, so it has to be dropped by hand before returning.
        pdf_drop_document(ctx, doc);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->doc = doc;
    return std::unique_ptr<PDFDocument>(new PDFDocument(std::move(impl)));
}

std::unique_ptr<PDFDocument> PDFDocument::openData(const QByteArray &data)
{
    fz_context *ctx = threadContext();
    if (!ctx || data.isEmpty())
        return nullptr;
    auto impl = std::make_unique<Impl>();
    // MuPDF reads through a pointer into these bytes for as long as the document lives. Taking it
    // from the Impl's own QByteArray, which shares the data, keeps it valid after the caller's
    // array is gone; moving the unique_ptr later does not move the Impl.
    impl->data = data;
    pdf_document *doc = openDataDoc(ctx, reinterpret_cast<const unsigned char *>(impl->data.constData()),
                                    size_t(impl->data.size()));
    if (!doc)
        return nullptr;
    if (!countable(ctx, doc)) {
        pdf_drop_document(ctx, doc);
        return nullptr;
    }
    // Set only after the count has passed, so the failure paths above drop the document exactly
    // once.
    impl->doc = doc;
    return std::unique_ptr<PDFDocument>(new PDFDocument(std::move(impl)));
}

bool PDFDocument::isEncrypted() const
{
    fz_context *ctx = threadContext();
    // The version is 0 when the document has no encryption dictionary. Unlocking does not change
    // the answer.
    return ctx && pdf_crypt_version(ctx, m_impl->doc->crypt) != 0;
}

bool PDFDocument::isLocked() const
{
    fz_context *ctx = threadContext();
    return ctx && !m_impl->unlocked && pdf_needs_password(ctx, m_impl->doc);
}

// MuPDF returns 0 for a wrong password and a nonzero value for an accepted one, whether user or
// owner password. A failed attempt leaves the unlocked flag as it was, so the caller can try
// again.
bool PDFDocument::unlockWithPassword(const QString &password)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    const QByteArray utf8 = password.toUtf8();
    int result = 0;
    fz_var(result);
    fz_try(ctx) { result = pdf_authenticate_password(ctx, m_impl->doc, utf8.constData()); }
    fz_catch(ctx) { result = 0; }
    if (result == 0)
        return false;
    m_impl->unlocked = true;
    return true;
}

bool PDFDocument::allowsPrinting() const
{
    fz_context *ctx = threadContext();
    return ctx && pdf_has_permission(ctx, m_impl->doc, FZ_PERMISSION_PRINT);
}

int PDFDocument::pageCount() const
{
    fz_context *ctx = threadContext();
    // A locked document reports 0 pages, the same value as a failed count, so callers that need to
    // tell them apart must ask isLocked().
    if (!ctx || isLocked())
        return 0;
    int n = 0;
    fz_var(n);
    fz_try(ctx) { n = pdf_count_pages(ctx, m_impl->doc); }
    fz_catch(ctx) { n = 0; }
    return n;
}

// Because pageCount() is 0 while the document is locked, every index then gives a null page. The
// returned page keeps a plain pointer to this document.
PDFPage PDFDocument::pageAtIndex(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    return PDFPage(this, index);
}

// A null page, a failed lookup or unreadable geometry gives a default QSizeF, which is invalid and
// for which isEmpty() is true. The page object is borrowed from the document and is not dropped.
QSizeF PDFPage::boundsSize() const
{
    fz_context *ctx = threadContext();
    if (!ctx || !m_document)
        return {};
    fz_rect box;
    fz_matrix upright;
    float w = 0;
    float h = 0;
    bool ok = false;
    pdf_obj *page = nullptr;
    fz_var(page);
    fz_try(ctx) { page = pdf_lookup_page_obj(ctx, m_document->m_impl->doc, m_index); }
    fz_catch(ctx) { page = nullptr; }
    if (page)
        ok = pageGeometry(ctx, page, &box, &upright, &w, &h);
    return ok ? QSizeF(w, h) : QSizeF();
}

bool PDFDocument::appendPagesOf(const PDFDocument &source)
{
    fz_context *ctx = threadContext();
    return ctx && !source.isLocked() && graftAll(ctx, m_impl->doc, source.m_impl->doc);
}

bool PDFDocument::appendImagePage(const QByteArray &image, const QSizeF &paper, const QRectF &placed)
{
    fz_context *ctx = threadContext();
    // QSizeF::isEmpty() is true when either side is zero or negative, so such paper is refused
    // before MuPDF is called.
    if (!ctx || image.isEmpty() || paper.isEmpty())
        return false;
    return imagePage(ctx, m_impl->doc, reinterpret_cast<const unsigned char *>(image.constData()),
                     size_t(image.size()), float(paper.width()), float(paper.height()), float(placed.x()),
                     float(placed.y()), float(placed.width()), float(placed.height()));
}

bool PDFDocument::appendPlacedPage(const PDFPage &page, const QSizeF &paper, double scale, const QPointF &offset)
{
    return appendComposedPage({Placement{page, scale, offset}}, paper);
}

// An empty list is accepted and gives a page without drawings.
bool PDFDocument::appendComposedPage(const QList<Placement> &placements, const QSizeF &paper)
{
    fz_context *ctx = threadContext();
    if (!ctx || paper.isEmpty())
        return false;
    std::vector<RawPlacement> raw;
    raw.reserve(size_t(placements.size()));
    for (const Placement &p : placements) {
        // One null or locked page refuses the whole call before anything is written to this
        // document, unlike an unusable scale or size, which only skips its own placement.
        if (p.page.isNull() || p.page.m_document->isLocked())
            return false;
        raw.push_back({p.page.m_document->m_impl->doc, p.page.m_index, p.scale, p.offset.x(), p.offset.y()});
    }
    return placePages(ctx, m_impl->doc, raw.data(), int(raw.size()), float(paper.width()), float(paper.height()));
}

bool PDFDocument::appendBlankPage(const QSizeF &paper)
{
    fz_context *ctx = threadContext();
    return ctx && !paper.isEmpty() && blankPage(ctx, m_impl->doc, float(paper.width()), float(paper.height()));
}

QByteArray PDFDocument::dataRepresentation() const
{
    fz_context *ctx = threadContext();
    if (!ctx || isLocked())
        return {};
    fz_buffer *buffer = nullptr;
    if (!writeData(ctx, m_impl->doc, &buffer) || !buffer)
        return {};
    unsigned char *bytes = nullptr;
    const size_t size = fz_buffer_storage(ctx, buffer, &bytes);
    // The storage pointer leads into the MuPDF buffer, so the bytes are copied out before the
    // buffer is dropped.
    QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    fz_drop_buffer(ctx, buffer);
    return data;
}

} // namespace pdfkit
