/*
 * Implements the handles through which callers read and change one content item. A setter checks
 * its arguments, takes the document lock through locked(), alters the shared item and ends in
 * changed(), which refreshes the box and commits. Two handles over the same item see each other's
 * edits, since equality and identity rest on the item and not on the handle. Setters that bring in
 * a PDF object first get a name for it from nameResource, because page content refers to resources
 * by name.
 */
#include "EngineContentObject.h"

#include "ContentSerialize.h"
#include "ContentWriter.h"
#include "EngineContentStates.h"
#include "EngineShade.h"

#include "core/EngineTypes.h"
#include "resources/EngineImage.h"

namespace nsVellum::engine::content {

// Last step of the setters, run with the lock held. The box comes first so that the item is
// consistent by the time the commit runs. The result is the commit's, and the setters pass it on
// without putting the old value back.
bool ContentHandle::changed(fz_context *ctx)
{
    m_item->bbox = computeBound(ctx, *m_item, fz_identity);
    return m_owner->commit(ctx);
}

template <class I>
IPDFGraphicsState *ContentObjectBase<I>::GetGraphicsState()
{
    return new EngineGraphicsState(m_owner, m_item);
}

template <class I>
bool ContentObjectBase<I>::SetGraphicsState(IPDFGraphicsState *state)
{
    auto *other = dynamic_cast<EngineGraphicsState *>(state);
    // The cast gives null for a null argument as well as for a foreign implementation, so one test
    // refuses both.
    if (!other) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        // Assigns the pointer, so both items now refer to one state; later edits have to go
        // through editState and not write to gs directly.
        m_item->gs = other->item()->gs;
        return changed(ctx);
    });
}

template <class I>
IPDFContentMark *ContentObjectBase<I>::GetContentMark()
{
    if (!m_item->marks || m_item->marks->empty())
        return nullptr;
    return new EngineContentMark(m_owner, m_item);
}

template <class I>
bool ContentObjectBase<I>::SetContentMark(IPDFContentMark *mark)
{
    auto *other = dynamic_cast<EngineContentMark *>(mark);
    // Null is a valid argument and clears the marks; only a non-null mark of a foreign class is
    // refused.
    if (mark && !other) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        m_item->marks = other ? other->item()->marks : nullptr;
        return changed(ctx);
    });
}

template <class I>
TPDFMatrix<float> ContentObjectBase<I>::GetMatrix()
{
    return fromFzMatrix(m_item->gs->ctm);
}

template <class I>
bool ContentObjectBase<I>::Transform(const TPDFMatrix<float> &matrix)
{
    const fz_matrix m = toFzMatrix(matrix);
    // fz_concat applies the item's matrix first, then m. With a ctm that scales by 2 and an m that
    // moves by (10, 0), the point (1, 1) goes to (2, 2) and then to (12, 2). The product is tested
    // as well as m, because two finite matrices can overflow when multiplied.
    const fz_matrix next = fz_concat(m_item->gs->ctm, m);
    if (!finite(m) || !finite(next)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        editState(*m_item).ctm = next;
        return changed(ctx);
    });
}

template <class I>
PDFRectF ContentObjectBase<I>::GetRect()
{
    // A straight line's box has no area and is still its box.
    const fz_rect &b = m_item->bbox;
    return b.x0 > b.x1 || b.y0 > b.y1 ? PDFRectF() : fromFzRect(b);
}

template <class I>
PDFBoxI ContentObjectBase<I>::GetBound(const TPDFMatrix<float> &matrix)
{
    return locked(PDFBoxI(), [&](fz_context *ctx) {
        // fz_round_rect widens to whole units: x from 10.2 to 20.6 becomes 10 to 21. The item's
        // stored box is not touched.
        const fz_irect r = fz_round_rect(computeBound(ctx, *m_item, toFzMatrix(matrix)));
        PDFBoxI box;
        box.left = r.x0;
        box.right = r.x1;
        box.bottom = r.y0;
        box.top = r.y1;
        return box;
    });
}

template <class I>
bool ContentObjectBase<I>::RecalculateRect()
{
    return locked(false, [&](fz_context *ctx) {
        // Refreshes the stored box only; unlike changed(), this commits nothing.
        m_item->bbox = computeBound(ctx, *m_item, fz_identity);
        return true;
    });
}

template <class I>
IPDFContentObject *ContentObjectBase<I>::Clone()
{
    return locked<IPDFContentObject *>(nullptr, [&](fz_context *) {
        // The copy is a separate item, so IsEqual tells it apart from the original. Its owner is
        // new as well, so edits to the clone are committed through that owner and not through this
        // one.
        auto copy = std::make_shared<ContentItem>(*m_item);
        auto detached = std::make_shared<ContentOwner>(m_owner->doc, m_owner->key, nullptr);
        return newItemHandle(detached, copy);
    });
}

template <class I>
IPDFBuffer *ContentObjectBase<I>::Serialize()
{
    return locked<IPDFBuffer *>(nullptr, [&](fz_context *ctx) { return newSerializedItem(ctx, *m_owner, *m_item); });
}

// The template's member bodies are in this source and not in the header, so other sources can link
// only to the instantiations listed here. A new handle interface needs its own line.
template class ContentObjectBase<IPDFContentPath>;
template class ContentObjectBase<IPDFContentText>;
template class ContentObjectBase<IPDFContentImage>;
template class ContentObjectBase<IPDFContentShade>;
template class ContentObjectBase<IPDFContentForm>;

IPDFContentObject *newItemHandle(const OwnerPtr &owner, const ItemPtr &item)
{
    // Kinds 0 to 3 have their own case and any other value becomes a form handle, so a new kind
    // needs a case ahead of the default.
    switch (item->kind) {
    case 0:
        return new EngineContentPath(owner, item);
    case 1:
        return new EngineContentText(owner, item);
    case 2:
        return new EngineContentImage(owner, item);
    case 3:
        return new EngineContentShade(owner, item);
    default:
        return new EngineContentForm(owner, item);
    }
}

ItemPtr itemOf(IPDFContentObject *object, OwnerPtr *owner)
{
    // The interface and ContentHandle are separate bases of a handle, so it takes a dynamic_cast
    // to cross between them. When it fails, the owner output is left as it was.
    auto *handle = dynamic_cast<ContentHandle *>(object);
    if (!handle)
        return nullptr;
    if (owner)
        *owner = handle->owner();
    return handle->item();
}

IPDFPath *EngineContentPath::GetPath() { return newPath(m_item->path); }

bool EngineContentPath::SetPath(IPDFPathItems *path)
{
    if (!path) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    PathData data = pathFromItems(path);
    // Tested before the item is touched, so a single NaN coordinate leaves the old path whole.
    for (const fz_point &p : data.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    return locked(false, [&](fz_context *ctx) {
        m_item->path = std::move(data);
        return changed(ctx);
    });
}

bool EngineContentPath::SetPaintKind(uint32_t kind)
{
    if (kind > 3) {
        setLastError(Result::ArgumentOutOfRange);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        m_item->paint = kind;
        return changed(ctx);
    });
}

bool EngineContentPath::SetEvenOdd(bool evenOdd)
{
    return locked(false, [&](fz_context *ctx) {
        m_item->evenOdd = evenOdd;
        return changed(ctx);
    });
}

std::string nameResource(fz_context *ctx, const ContentOwner &owner, pdf_obj *kind, const char *prefix, pdf_obj *object)
{
    std::string name;
    pdf_obj *res = ContentStore::of(owner.document).ownResources(ctx, owner.key);
    if (!res)
        return name;
    // A plain buffer, because MuPDF errors leave fz_try by longjmp, which would skip the
    // destructor of a string created there.
    char found[256] = {};
    bool ok = true;
    fz_try(ctx)
    {
        pdf_obj *dict = pdf_dict_get(ctx, res, kind);
        const int n = pdf_dict_len(ctx, dict);
        // pdf_objcmp returns 0 for equal objects, and filling found ends the loop. If the object
        // is already listed as Im1, the result is Im1 and nothing is added. A missing category
        // dictionary has length 0, so the search finds nothing.
        for (int i = 0; i < n && !found[0]; ++i)
            if (!pdf_objcmp(ctx, pdf_dict_get_val(ctx, dict, i), object))
                fz_strlcpy(found, pdf_to_name(ctx, pdf_dict_get_key(ctx, dict, i)), sizeof found);
    }
    fz_catch(ctx)
        ok = false;
    if (!ok)
        return name;
    if (found[0])
        return found;
    name = freshName(ctx, res, kind, prefix);
    fz_try(ctx)
    {
        pdf_obj *dict = pdf_dict_get(ctx, res, kind);
        if (!pdf_is_dict(ctx, dict))
            dict = pdf_dict_put_dict(ctx, res, kind, 4);
        pdf_dict_puts(ctx, dict, name.c_str(), object);
    }
    fz_catch(ctx)
        ok = false;
    return ok ? name : std::string();
}

IPDFImage *EngineContentImage::GetImage()
{
    return locked<IPDFImage *>(nullptr, [&](fz_context *ctx) -> IPDFImage * {
        if (m_item->inlineImage) // written as an XObject first
            changed(ctx);
        if (!m_item->resource)
            return nullptr;
        auto doc = DocHandle::of(m_owner->document);
        return doc ? new EngineImage(doc, m_item->resource.get()) : nullptr;
    });
}

bool EngineContentImage::SetImage(IPDFImage *image)
{
    EngineImage *engine = image ? EngineImage::from(image) : nullptr;
    if (!engine) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        // Naming comes before any change to the item, so a failure here leaves the image as it
        // was.
        const std::string name = nameResource(ctx, *m_owner, PDF_NAME(XObject), "Im", engine->object());
        if (name.empty())
            return false;
        m_item->name = name;
        m_item->resource = KeptObj(ctx, engine->object());
        // Has to be cleared, because GetImage takes a set inlineImage to mean that the picture
        // must still be written out.
        m_item->inlineImage = KeptImage();
        return changed(ctx);
    });
}

IPDFShade *EngineContentShade::GetShade()
{
    return locked<IPDFShade *>(nullptr, [&](fz_context *) -> IPDFShade * {
        auto doc = DocHandle::of(m_owner->document);
        return doc && m_item->resource ? new EngineShade(doc, m_item->resource.get()) : nullptr;
    });
}

bool EngineContentShade::SetShade(IPDFShade *shade)
{
    auto *engine = dynamic_cast<EngineShade *>(shade);
    if (!engine) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        const std::string name = nameResource(ctx, *m_owner, PDF_NAME(Shading), "Sh", engine->object());
        if (name.empty())
            return false;
        fz_shade *loaded = nullptr;
        fz_var(loaded);
        // A shading that fails to load does not stop the change: the name and resource are still
        // set, and only the loaded shade stays empty.
        fz_try(ctx)
            loaded = pdf_load_shading(ctx, m_owner->document->pdf(), engine->object());
        fz_catch(ctx)
            loaded = nullptr;
        m_item->name = name;
        m_item->resource = KeptObj(ctx, engine->object());
        m_item->shade = KeptShade(ctx, loaded);
        // KeptShade holds its own reference; this gives back the one from pdf_load_shading.
        if (loaded)
            fz_drop_shade(ctx, loaded);
        return changed(ctx);
    });
}

IPDFForm *EngineContentForm::GetForm()
{
    return locked<IPDFForm *>(nullptr, [&](fz_context *) -> IPDFForm * {
        auto doc = DocHandle::of(m_owner->document);
        return doc && m_item->resource ? new EngineForm(doc, m_item->resource.get()) : nullptr;
    });
}

bool EngineContentForm::SetForm(IPDFForm *form)
{
    auto *engine = dynamic_cast<EngineForm *>(form);
    if (!engine) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        const std::string name = nameResource(ctx, *m_owner, PDF_NAME(XObject), "Fm", engine->object());
        if (name.empty())
            return false;
        m_item->name = name;
        m_item->resource = KeptObj(ctx, engine->object());
        return changed(ctx);
    });
}

} // namespace nsVellum::engine::content
