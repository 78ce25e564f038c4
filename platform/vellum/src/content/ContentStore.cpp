/*
 * Finds, parses, caches and writes back the content of pages and forms. A caller gets the store
 * for a document, asks it for a model, edits that model and commits it. Commit first makes sure
 * the object has resources of its own, then has the items written against them, then installs the
 * new stream. MuPDF errors in loading, writing and installing are caught here and come back as
 * null or false. The model map has no lock of its own, so the document's lock must be held around
 * these calls.
 */
#include "ContentStore.h"

#include "ContentParser.h"
#include "ContentWriter.h"

#include "core/EngineContext.h"

#include <cmath>

namespace nsVellum::engine::content {

// The slot owns the store and the reference returned is only borrowed. When the document's
// generation has moved on, assigning the slot lets go of the old store and its models, so fetch
// the store anew for each operation instead of keeping the reference.
ContentStore &ContentStore::of(EngineDocument *document)
{
    std::shared_ptr<void> &slot = document->contentStoreSlot();
    auto *store = static_cast<ContentStore *>(slot.get());
    if (!store || store->m_generation != document->generation()) {
        auto made = std::shared_ptr<ContentStore>(new ContentStore(document));
        made->m_generation = document->generation();
        store = made.get();
        slot = std::move(made);
    }
    return *store;
}

namespace {

// A page's user unit as a scale from its space to points (a loaded
// dictionary's entry: resolving it reports failures as null, never throws).
fz_matrix unitScale(fz_context *ctx, pdf_obj *page)
{
    float unit = pdf_to_real(ctx, pdf_dict_get(ctx, page, PDF_NAME(UserUnit)));
    // Written as a negated test so that NaN fails it too. A missing entry reads as 0 and gives
    // scale 1, while a UserUnit of 2 gives scale 2.
    if (!(unit > 0) || !std::isfinite(unit))
        unit = 1;
    return fz_scale(unit, unit);
}

// Returns a new reference the caller must drop, or null when loading throws.
pdf_obj *loadObject(fz_context *ctx, pdf_document *doc, int number)
{
    pdf_obj *obj = nullptr;
    fz_var(obj);
    fz_try(ctx)
        obj = pdf_load_object(ctx, doc, number);
    fz_catch(ctx)
        obj = nullptr;
    return obj;
}

} // namespace

pdf_obj *ContentStore::resources(fz_context *ctx, const ContentKey &key)
{
    pdf_document *doc = m_document->pdf();
    pdf_obj *obj = doc ? loadObject(ctx, doc, key.object) : nullptr;
    pdf_obj *res = nullptr;
    // Only pages inherit resources through their Parent chain; a form has just its own entry. The
    // reference to the object is dropped before returning, so the result lives only as long as the
    // document holds it.
    fz_try(ctx)
        res = key.form ? pdf_dict_get(ctx, obj, PDF_NAME(Resources))
                       : pdf_dict_get_inheritable(ctx, obj, PDF_NAME(Resources));
    fz_always(ctx)
        pdf_drop_obj(ctx, obj);
    fz_catch(ctx)
        res = nullptr;
    return res;
}

pdf_obj *ContentStore::ownResources(fz_context *ctx, const ContentKey &key)
{
    pdf_document *doc = m_document->pdf();
    pdf_obj *obj = doc ? loadObject(ctx, doc, key.object) : nullptr;
    pdf_obj *res = nullptr;
    fz_try(ctx)
    {
        res = pdf_dict_get(ctx, obj, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, res)) {
            pdf_obj *inherited = key.form ? nullptr : pdf_dict_get_inheritable(ctx, obj, PDF_NAME(Resources));
            // A page gets a copy of the inherited dictionary, so its Resources entry no longer is
            // the ancestor's, which sibling pages use too. With nothing to inherit it starts
            // empty.
            if (pdf_is_dict(ctx, inherited))
                pdf_dict_put_drop(ctx, obj, PDF_NAME(Resources), pdf_copy_dict(ctx, inherited));
            else
                pdf_dict_put_dict(ctx, obj, PDF_NAME(Resources), 4);
            res = pdf_dict_get(ctx, obj, PDF_NAME(Resources));
        }
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, obj);
    fz_catch(ctx)
        res = nullptr;
    return res;
}

std::shared_ptr<ContentModel> ContentStore::model(fz_context *ctx, const ContentKey &key)
{
    // Failures are not cached: a null result is tried again on the next call.
    auto it = m_models.find(key);
    if (it != m_models.end())
        return it->second;
    pdf_document *doc = m_document->pdf();
    pdf_obj *obj = doc ? loadObject(ctx, doc, key.object) : nullptr;
    if (!obj)
        return nullptr;
    pdf_obj *res = resources(ctx, key);
    pdf_obj *contents = nullptr;
    // For a form, contents and formRef are one reference that must be dropped; for a page,
    // contents is borrowed from its dictionary and formRef stays null.
    pdf_obj *formRef = nullptr;
    bool ok = true;
    fz_var(formRef);
    fz_try(ctx)
    {
        // A loaded object is the stream's dictionary: streams are known by reference.
        if (key.form && pdf_obj_num_is_stream(ctx, doc, key.object))
            contents = formRef = pdf_new_indirect(ctx, doc, key.object, 0);
        else if (key.form)
            contents = nullptr;
        else
            contents = pdf_dict_get(ctx, obj, PDF_NAME(Contents));
        if (key.form && !contents)
            ok = false;
        // An object with none of these four entries is not taken for a page. A page that only
        // lacks Contents still gets a model, with no items.
        if (!key.form && !pdf_dict_get(ctx, obj, PDF_NAME(Type)) && !pdf_dict_get(ctx, obj, PDF_NAME(Contents))
            && !pdf_dict_get(ctx, obj, PDF_NAME(MediaBox)) && !pdf_dict_get(ctx, obj, PDF_NAME(Parent)))
            ok = false;
    }
    fz_catch(ctx)
        ok = false;
    std::shared_ptr<ContentModel> made;
    if (ok) {
        made = std::make_shared<ContentModel>();
        if (!key.form)
            made->base = unitScale(ctx, obj);
        if (contents)
            parseContent(ctx, doc, res, contents, made->items, made->base);
        m_models[key] = made;
    }
    // Dropping never throws: no second fz_try for `made` to live across.
    pdf_drop_obj(ctx, formRef);
    pdf_drop_obj(ctx, obj);
    return made;
}

namespace {

// A form keeps its object number and has its stream data replaced, so references to it stay good.
// A page gets a new stream object as its Contents, whether that was one stream or an array before.
bool install(fz_context *ctx, pdf_document *doc, int number, bool form, fz_buffer *buf)
{
    pdf_obj *obj = nullptr;
    bool ok = true;
    fz_var(obj);
    fz_try(ctx)
    {
        obj = pdf_load_object(ctx, doc, number);
        if (form) {
            pdf_obj *ref = pdf_new_indirect(ctx, doc, number, 0);
            fz_try(ctx)
                pdf_update_stream(ctx, doc, ref, buf, 0);
            fz_always(ctx)
                pdf_drop_obj(ctx, ref);
            fz_catch(ctx)
                fz_rethrow(ctx);
        } else {
            pdf_dict_put_drop(ctx, obj, PDF_NAME(Contents), addCompressedStream(ctx, doc, buf, nullptr));
        }
    }
    fz_always(ctx)
        pdf_drop_obj(ctx, obj);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

fz_buffer *write(fz_context *ctx, pdf_document *doc, pdf_obj *res, std::vector<ItemPtr> &items,
                 const fz_matrix &base)
{
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_try(ctx)
        buf = writeContent(ctx, doc, res, items, base);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        buf = nullptr;
    }
    return buf;
}

} // namespace

bool ContentStore::commit(fz_context *ctx, const ContentKey &key, ContentModel &model)
{
    if (!model.changed)
        return true;
    pdf_document *doc = m_document->pdf();
    if (!doc)
        return false;
    // Must come before writing: inline images are given names in this dictionary while the stream
    // is made, and the stream refers to them by those names.
    pdf_obj *res = ownResources(ctx, key);
    fz_buffer *buf = write(ctx, doc, res, model.items, model.base);
    if (!buf)
        return false;
    const bool ok = install(ctx, doc, key.object, key.form, buf);
    fz_drop_buffer(ctx, buf);
    // Cleared only after the stream is in place, so a failed commit leaves the model marked and a
    // later one tries again.
    if (ok)
        model.changed = false;
    return ok;
}

} // namespace nsVellum::engine::content
