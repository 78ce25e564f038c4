// The document's decoration managers and their reversible operations.

#include "DecorationDraw.h"
#include "DecorationObjects.h"
#include "DecorationSettings.h"
#include "DecorationStore.h"

#include "core/EngineContext.h"
#include "page/EngineDocPage.h"
#include "render/EnginePixmap.h"
#include "render/RenderCore.h"
#include "resources/EngineResources.h"
#include "vellum/Decoration.h"
#include "vellum/Document.h"
#include "vellum/Resources.h"

#include <algorithm>
#include <optional>

namespace nsVellum::engine::decoration {
namespace {

// Commit adds (or removes) the decoration; Revert undoes exactly that.
class Operation final : public CPdfUnknown<IPDFReversibleOperation> {
public:
    // An add starts with stored at 0, a removal with the number of the settings object. If an add
    // stores object 57, Commit sets m_stored to 57, Revert removes 57 and sets 0, and the next
    // Commit may store it under another number.
    Operation(EngineDocument *doc, std::shared_ptr<Decoration> d, bool add, int stored)
        : m_doc(doc), m_d(std::move(d)), m_add(add), m_stored(stored)
    {
        m_doc->retain();
    }
    bool Commit(IPDFProgress *progress) override { return m_add ? place(progress) : unplace(progress); }
    bool Revert(IPDFProgress *progress) override { return m_add ? unplace(progress) : place(progress); }

private:
    ~Operation() override { m_doc->Release(); }
    bool place(IPDFProgress *progress)
    {
        std::lock_guard lock(m_doc->lock());
        fz_context *ctx = threadContext();
        // A non-zero m_stored means the decoration is already in the document, so a second Commit
        // of an add in a row fails here instead of storing it twice.
        if (!ctx || !m_doc->pdf() || m_stored)
            return setLastError(Result::InvalidOperation), false;
        if (!applyDecoration(ctx, m_doc, *m_d, progress))
            return false;
        // applyDecoration leaves the settings number in the decoration; unplace needs it to find
        // what to remove.
        m_stored = m_d->settingsNumber;
        return true;
    }
    bool unplace(IPDFProgress *progress)
    {
        std::lock_guard lock(m_doc->lock());
        fz_context *ctx = threadContext();
        if (!ctx || !m_doc->pdf() || !m_stored)
            return setLastError(Result::InvalidOperation), false;
        if (!removeDecoration(ctx, m_doc, m_stored, progress))
            return false;
        // Cleared only after a successful removal, so a failed one can be tried again with the
        // same number.
        m_stored = 0;
        return true;
    }
    EngineDocument *m_doc;
    std::shared_ptr<Decoration> m_d;
    bool m_add;
    int m_stored; // settings object while stored; 0 when not
};

// A watermark or background without its content (a file element whose page
// was never read or is gone, an image element without its image) would be
// stored as an empty placement on every page.
bool drawsSomething(const Decoration &d)
{
    // Accepted without a look at the nine positions, so a header or footer with no element passes
    // too.
    if (d.isHeaderFooter())
        return true;
    const Element *e = d.element.get();
    if (!e)
        return false;
    switch (e->kind) {
    case IPDFTaggedElement::File: return e->form != nullptr;
    case IPDFTaggedElement::Image: return e->image != nullptr;
    default: return true;
    }
}

// One template serves the four managers. The kind must fit Decoration_, because GetAt casts on the
// strength of it. Only Load fills the list: a new manager counts 0, and committing an operation
// adds or removes no entry.
template <class Interface, class Decoration_>
class Manager final : public CPdfUnknown<Interface> {
public:
    Manager(EngineDocument *doc, int kind) : m_doc(doc), m_kind(kind) { m_doc->retain(); }

    bool Load(IPDFUnknown *) override
    {
        std::lock_guard lock(m_doc->lock());
        fz_context *ctx = threadContext();
        if (!ctx || !m_doc->pdf())
            return setLastError(Result::InvalidOperation), false;
        // Cleared only once the document is known to be usable, so a refused Load keeps the
        // earlier list.
        m_list.clear();
        for (auto &d : loadDecorations(ctx, m_doc))
            if (d->kind == m_kind)
                m_list.push_back(d);
        return true;
    }
    int32_t GetCount() override { return int32_t(m_list.size()); }
    Decoration_ *GetAt(int32_t index) override
    {
        if (index < 0 || index >= int32_t(m_list.size()))
            return setLastError(Result::IndexOutOfRange), nullptr;
        // The wrapper shares the list's value, so changes made through it show in the next GetAt
        // of the same index.
        return static_cast<Decoration_ *>(newDecoration(m_list[size_t(index)]));
    }
    IPDFReversibleOperation *Add(Decoration_ *decoration) override
    {
        auto d = decorationOf(decoration);
        if (!d || d->kind != m_kind || !m_doc->pdf() || !drawsSomething(*d))
            return setLastError(Result::InvalidArgument), nullptr;
        // Nothing is written yet. The operation holds the shared value, not a copy, so settings
        // changed between here and Commit are the ones stored.
        return new Operation(m_doc, d, true, 0);
    }
    IPDFReversibleOperation *Remove(Decoration_ *decoration) override
    {
        auto d = decorationOf(decoration);
        if (!d || d->kind != m_kind || !d->settingsNumber || !m_doc->pdf())
            return setLastError(Result::InvalidArgument), nullptr;
        // The operation begins as already stored, which is what lets its Commit go through
        // unplace.
        return new Operation(m_doc, d, false, d->settingsNumber);
    }
    IPDFPixmap *Preview(IPDFDocPage *page, const TPDFMatrix<float> &matrix, Decoration_ *decoration,
                        IPDFCollection<Decoration_ *> *hidden) override;

private:
    ~Manager() override { m_doc->Release(); }
    EngineDocument *m_doc;
    int m_kind;
    std::vector<std::shared_ptr<Decoration>> m_list;
};

// Sets a group's view state for the preview; answers the state it had.
pdf_obj *swapViewState(fz_context *ctx, pdf_obj *ocg, pdf_obj *state)
{
    pdf_obj *view = pdf_dict_get(ctx, pdf_dict_get(ctx, ocg, PDF_NAME(Usage)), PDF_NAME(View));
    if (!view)
        return nullptr;
    // Kept before the put below, which drops the dictionary's own reference to the old value. The
    // caller must drop the returned object.
    pdf_obj *old = pdf_keep_obj(ctx, pdf_dict_gets(ctx, view, "ViewState"));
    pdf_dict_puts(ctx, view, "ViewState", state);
    return old;
}

// Renders the page with the given decoration drawn in and the hidden ones switched off through
// their optional content groups. A null decoration is allowed and shows just the effect of the
// hiding. The caller owns the returned pixmap.
template <class Interface, class Decoration_>
IPDFPixmap *Manager<Interface, Decoration_>::Preview(IPDFDocPage *page, const TPDFMatrix<float> &matrix,
                                                      Decoration_ *decoration, IPDFCollection<Decoration_ *> *hidden)
{
    auto *enginePage = EngineDocPage::from(page);
    auto d = decorationOf(decoration);
    if (!enginePage || enginePage->document() != m_doc)
        return setLastError(Result::InvalidArgument), nullptr;
    std::vector<int> hide;
    for (Decoration_ *h : readList<Decoration_ *>(hidden)) {
        // A decoration whose number is 0 is not in the document, so there is nothing to hide.
        if (auto hd = decorationOf(h); hd && hd->settingsNumber)
            hide.push_back(hd->settingsNumber);
        if (h)
            h->Release();
    }
    // Held for the whole render, because the view states and the cached layer data of the shared
    // document are changed while it runs.
    std::lock_guard lock(m_doc->lock());
    fz_context *ctx = threadContext();
    pdf_document *doc = m_doc->pdf();
    if (!ctx || !doc)
        return nullptr;
    // The matrix is from PDF page space, as for every page render.
    const fz_matrix given = fz_make_matrix(matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f);
    fz_matrix ctm = fz_identity;
    pdf_page *p = nullptr;
    pdf_document *scratch = nullptr;
    pdf_obj *form = nullptr;
    fz_device *dev = nullptr;
    EnginePixmap *out = nullptr;
    std::vector<std::pair<pdf_obj *, pdf_obj *>> restored;
    std::optional<Pass> pass;
    // These are assigned inside the guard and read after it. MuPDF errors jump out with longjmp,
    // and without fz_var the clean-up could see stale values.
    fz_var(p);
    fz_var(ctm);
    fz_var(scratch);
    fz_var(form);
    fz_var(dev);
    const bool ok = fzGuard(ctx, [&] {
        const int index = m_doc->pageIndexOfObject(ctx, int(page->GetID()));
        p = pdf_load_page(ctx, doc, index);
        ctm = pageRunMatrix(ctx, p, given);
        // The pixmap covers the page bounds after the matrix. For an area from (10, 20) to (110,
        // 170) it is 100 by 150 pixels, and the origin set below puts device point (10, 20) on its
        // first pixel.
        fz_irect area = fz_round_rect(fz_transform_rect(pdf_bound_page(ctx, p), ctm));
        out = EnginePixmap::create(IPDFPixmap::Format32, area.x1 - area.x0, area.y1 - area.y0, nullptr, 0);
        if (!out)
            fz_throw(ctx, FZ_ERROR_GENERIC, "no pixmap");
        fz_pixmap *pix = out->pixmap();
        pix->x = area.x0;
        pix->y = area.y0;
        fz_clear_pixmap_with_value(ctx, pix, 255);
        for (int n : hide) {
            pdf_obj *settings = pdf_new_indirect(ctx, doc, n, 0);
            pdf_obj *ocg = pdf_dict_gets(ctx, settings, "OC");
            // ocg is borrowed from settings, which is dropped below, so the list takes its own
            // reference.
            if (pdf_obj *old = swapViewState(ctx, ocg, PDF_NAME(OFF)))
                restored.emplace_back(pdf_keep_obj(ctx, ocg), old);
            pdf_drop_obj(ctx, settings);
        }
        // MuPDF keeps the layer states in doc->ocg. Without dropping them the render would go by
        // the states from before the swap; the pointer is cleared so that nothing reaches the
        // freed data.
        pdf_drop_ocg(ctx, doc);
        doc->ocg = nullptr;
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        // The new decoration is drawn from a scratch document, so the
        // previewed one gains nothing.
        scratch = pdf_create_document(ctx);
        pass.emplace(ctx);
        PageContext pc;
        if (d) {
            pc = seenPage(ctx, p->obj, index, m_doc->pageCount(ctx));
            pdf_obj *none = pdf_new_dict(ctx, scratch, 1);
            // A copy takes the provisional origin, so the caller's decoration still counts as
            // never added. Pages 4, 2 and 7 give origin 2; an empty page list gives 0.
            Decoration copy = *d;
            if (copy.origin < 0)
                copy.origin = copy.pages.empty() ? 0 : int(*std::min_element(copy.pages.begin(), copy.pages.end()));
            form = drawPlacement(ctx, scratch, copy, none, pc);
            pdf_drop_obj(ctx, none);
        }
        fz_matrix pageCtm = fz_identity;
        pdf_page_transform(ctx, p, nullptr, &pageCtm);
        // fz_concat applies its first matrix first: a point of the form goes through toPage, then
        // the page transform, and in runForm through ctm to the pixmap.
        pageCtm = fz_concat(pc.toPage, pageCtm);
        auto runForm = [&] {
            if (!form)
                return;
            pdf_processor *proc = pdf_new_run_processor(ctx, dev, fz_concat(pageCtm, ctm), "View", nullptr, nullptr, nullptr);
            fz_try(ctx)
            {
                pdf_process_contents(ctx, proc, scratch, pdf_dict_get(ctx, form, PDF_NAME(Resources)), form, nullptr);
                pdf_close_processor(ctx, proc);
            }
            fz_always(ctx) pdf_drop_processor(ctx, proc);
            // Passed on to the outer guard, so a decoration that fails to draw fails the whole
            // preview.
            fz_catch(ctx) fz_rethrow(ctx);
        };
        // The drawing order is the stacking order: a decoration behind, the page contents, a
        // decoration on top, and the annotations above them all.
        if (d && d->behind())
            runForm();
        pdf_run_page_contents_with_usage(ctx, p, dev, ctm, "View", nullptr);
        if (d && !d->behind())
            runForm();
        pdf_run_page_annots_with_usage(ctx, p, dev, ctm, "View", nullptr);
        fz_close_device(ctx, dev);
    });
    fz_context *c = ctx;
    // Ended here after success and failure alike, while the scratch document is still open.
    pass.reset();
    for (auto &[ocg, old] : restored) {
        // Each group has its own guard, so an error on one does not keep the others from being put
        // back.
        fzGuard(c, [&] { swapViewState(c, ocg, old); });
        pdf_drop_obj(c, old);
        pdf_drop_obj(c, ocg);
    }
    // The layer data read during the render reflects the hidden groups, so it is dropped as well
    // and later renders read it afresh.
    fzGuard(c, [&] {
        pdf_drop_ocg(c, doc);
        doc->ocg = nullptr;
    });
    fz_drop_device(c, dev);
    pdf_drop_obj(c, form);
    if (scratch)
        fz_drop_document(c, &scratch->super);
    fz_drop_page(c, reinterpret_cast<fz_page *>(p));
    if (!ok && out) {
        out->Release();
        out = nullptr;
    }
    return out;
}

IPDFDocument *owner(IPDFDocResources *resources)
{
    auto *r = dynamic_cast<EngineDocResources *>(resources);
    return r && r->resourceDoc() ? r->resourceDoc()->owner() : nullptr;
}

// A form drawn from serialised settings as page 1 of 1.
IPDFForm *makeForm(IPDFDocResources *resources, IPDFDocument *document, int kind, const PDFRectF &box, IPDFStream *data)
{
    auto *engine = EngineDocument::from(document);
    if (!engine || !data)
        return setLastError(Result::InvalidArgument), nullptr;
    const int64_t length = data->GetLength();
    // Empty data and anything above 16,777,216 bytes are refused before memory is set aside.
    if (length <= 0 || length > (1 << 24))
        return setLastError(Result::Format), nullptr;
    std::string bytes(size_t(length), '\0');
    data->Seek(0, IPDFStream::SeekBegin);
    if (data->Read(bytes.data(), bytes.size()) != bytes.size())
        return setLastError(Result::Format), nullptr;
    // The form is made before the data is parsed, so the failure paths below have to release it.
    IPDFForm *out = resources->AddForm(box);
    if (!out)
        return nullptr;
    std::lock_guard lock(engine->lock());
    fz_context *ctx = threadContext();
    pdf_document *doc = engine->pdf();
    pdf_obj *parsed = nullptr;
    fz_var(parsed);
    bool ok = fzGuard(ctx, [&] {
        parsed = pdf_new_dict(ctx, doc, 1);
        pdf_obj *wrap = nullptr;
        fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
        fz_stream *stm = fz_open_buffer(ctx, buf);
        pdf_lexbuf lex;
        pdf_lexbuf_init(ctx, &lex, PDF_LEXBUF_SMALL);
        fz_try(ctx) wrap = pdf_parse_stm_obj(ctx, doc, stm, &lex);
        fz_always(ctx)
        {
            pdf_lexbuf_fin(ctx, &lex);
            fz_drop_stream(ctx, stm);
            fz_drop_buffer(ctx, buf);
        }
        fz_catch(ctx) fz_rethrow(ctx);
        pdf_drop_obj(ctx, parsed);
        parsed = wrap;
    });
    std::shared_ptr<Decoration> d = ok ? readSettings(ctx, doc, parsed) : nullptr;
    pdf_drop_obj(ctx, parsed);
    // readSettings serves all four kinds, so Bates number data given to CreateWatermark, for
    // example, is refused here.
    if (!d || d->kind != kind) {
        out->Release();
        return setLastError(Result::Format), nullptr;
    }
    d->origin = 0;
    Pass pass(ctx);
    pdf_obj *formObj = pdf_new_indirect(ctx, doc, int(out->GetID()), 0);
    ok = fzGuard(ctx, [&] {
        PageContext pc{fz_make_rect(box.left, box.bottom, box.right, box.top), 0, 1};
        pdf_obj *none = pdf_new_dict(ctx, doc, 1);
        // drawPlacement makes a form object of its own, while out already names another. The
        // resources and the decoded content are therefore moved to out's object, and the drawn one
        // is dropped.
        pdf_obj *drawn = drawPlacement(ctx, doc, *d, none, pc);
        pdf_drop_obj(ctx, none);
        fz_buffer *content = pdf_load_stream(ctx, drawn);
        pdf_dict_put(ctx, formObj, PDF_NAME(Resources), pdf_dict_get(ctx, drawn, PDF_NAME(Resources)));
        pdf_update_stream(ctx, doc, formObj, content, 0);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, drawn);
    });
    pdf_drop_obj(ctx, formObj);
    if (!ok) {
        out->Release();
        return nullptr;
    }
    return out;
}

} // namespace
} // namespace nsVellum::engine::decoration

namespace nsVellum {
using namespace engine::decoration;

// The kind passed must match the interface: 0 background, 1 watermark, 2 header and footer, 3
// Bates number. The manager comes back empty, so Load has to be called before its list is read.
IPDFWatermarkManager *IPDFDocument::GetWatermarkManager()
{
    auto *d = engine::EngineDocument::from(this);
    return d && d->pdf() ? new Manager<IPDFWatermarkManager, IPDFWatermark>(d, 1) : nullptr;
}
IPDFBackgroundManager *IPDFDocument::GetBackgroundManager()
{
    auto *d = engine::EngineDocument::from(this);
    return d && d->pdf() ? new Manager<IPDFBackgroundManager, IPDFBackground>(d, 0) : nullptr;
}
IPDFHeaderFooterManager *IPDFDocument::GetHeaderFooterManager()
{
    auto *d = engine::EngineDocument::from(this);
    return d && d->pdf() ? new Manager<IPDFHeaderFooterManager, IPDFHeaderFooter>(d, 2) : nullptr;
}
IPDFBatesNumberManager *IPDFDocument::GetBatesNumberManager()
{
    auto *d = engine::EngineDocument::from(this);
    return d && d->pdf() ? new Manager<IPDFBatesNumberManager, IPDFBatesNumber>(d, 3) : nullptr;
}

IPDFForm *IPDFDocResources::CreateWatermark(const PDFRectF &box, IPDFStream *data) { return makeForm(this, owner(this), 1, box, data); }
IPDFForm *IPDFDocResources::CreateBackground(const PDFRectF &box, IPDFStream *data) { return makeForm(this, owner(this), 0, box, data); }
IPDFForm *IPDFDocResources::CreateHeaderFooter(const PDFRectF &box, IPDFStream *data) { return makeForm(this, owner(this), 2, box, data); }
IPDFForm *IPDFDocResources::CreateBates(const PDFRectF &box, IPDFStream *data) { return makeForm(this, owner(this), 3, box, data); }

} // namespace nsVellum
