#include "outline/EngineOutline.h"

#include "color/ColorCreators.h"
#include "action/EngineAction.h"
#include "action/EngineDestination.h"
#include "core/EngineText.h"
#include "core/PdfText.h"

#include "vellum/Ref.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {

namespace {

// Outlines deeper than this, or longer sibling runs, are treated as damaged.
constexpr int kMaxDepth = 256;
constexpr int kMaxSiblings = 100000;

bool sameObject(fz_context *ctx, pdf_obj *a, pdf_obj *b)
{
    if (!a || !b)
        return false;
    if (pdf_is_indirect(ctx, a) && pdf_is_indirect(ctx, b))
        return pdf_to_num(ctx, a) == pdf_to_num(ctx, b);
    return pdf_resolve_indirect(ctx, a) == pdf_resolve_indirect(ctx, b);
}

pdf_obj *outlineRoot(fz_context *ctx, pdf_document *doc, bool make)
{
    pdf_obj *catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *root = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    if (pdf_is_dict(ctx, root) && pdf_is_indirect(ctx, root))
        return root;
    if (!make)
        return pdf_is_dict(ctx, root) ? root : nullptr;
    // Items point at their parent: the root has to be an object of its own.
    pdf_obj *made = pdf_is_dict(ctx, root) ? pdf_add_object(ctx, doc, root) : pdf_add_new_dict(ctx, doc, 4);
    pdf_dict_put(ctx, made, PDF_NAME(Type), PDF_NAME(Outlines));
    pdf_dict_put_drop(ctx, catalog, PDF_NAME(Outlines), made);
    return made;
}

bool isRoot(fz_context *ctx, pdf_document *doc, pdf_obj *node)
{
    pdf_obj *root = outlineRoot(ctx, doc, false);
    return root && sameObject(ctx, root, node);
}

bool isOpen(fz_context *ctx, pdf_obj *item) { return pdf_dict_get_int(ctx, item, PDF_NAME(Count)) > 0; }

// Descendants of node visible when node is open; sets the Count of every
// item below it on the way.
int64_t countBelow(fz_context *ctx, pdf_obj *node, int depth)
{
    int64_t total = 0;
    int guard = 0;
    pdf_obj *child = pdf_dict_get(ctx, node, PDF_NAME(First));
    // Marks stop runs that lead back into themselves (damaged files).
    for (; pdf_is_dict(ctx, child) && guard < kMaxSiblings && !pdf_mark_obj(ctx, child);
         child = pdf_dict_get(ctx, child, PDF_NAME(Next)), ++guard) {
        int64_t below = 0;
        const bool hasKids = pdf_is_dict(ctx, pdf_dict_get(ctx, child, PDF_NAME(First)));
        if (hasKids && depth < kMaxDepth) {
            const bool open = isOpen(ctx, child);
            below = countBelow(ctx, child, depth + 1);
            pdf_dict_put_int(ctx, child, PDF_NAME(Count), open ? below : -below);
            if (!open)
                below = 0;
        } else {
            pdf_dict_del(ctx, child, PDF_NAME(Count));
        }
        total += 1 + below;
    }
    for (pdf_obj *c = pdf_dict_get(ctx, node, PDF_NAME(First)); guard > 0; c = pdf_dict_get(ctx, c, PDF_NAME(Next)), --guard)
        pdf_unmark_obj(ctx, c);
    return total;
}

// Takes the item out of its sibling run.
void unlink(fz_context *ctx, pdf_obj *item)
{
    pdf_obj *parent = pdf_dict_get(ctx, item, PDF_NAME(Parent));
    pdf_obj *prev = pdf_dict_get(ctx, item, PDF_NAME(Prev));
    pdf_obj *next = pdf_dict_get(ctx, item, PDF_NAME(Next));
    pdf_keep_obj(ctx, prev);
    pdf_keep_obj(ctx, next);
    fz_try(ctx)
    {
        if (pdf_is_dict(ctx, prev)) {
            if (next)
                pdf_dict_put(ctx, prev, PDF_NAME(Next), next);
            else
                pdf_dict_del(ctx, prev, PDF_NAME(Next));
        } else if (pdf_is_dict(ctx, parent)) {
            if (next)
                pdf_dict_put(ctx, parent, PDF_NAME(First), next);
            else
                pdf_dict_del(ctx, parent, PDF_NAME(First));
        }
        if (pdf_is_dict(ctx, next)) {
            if (prev)
                pdf_dict_put(ctx, next, PDF_NAME(Prev), prev);
            else
                pdf_dict_del(ctx, next, PDF_NAME(Prev));
        } else if (pdf_is_dict(ctx, parent)) {
            if (prev)
                pdf_dict_put(ctx, parent, PDF_NAME(Last), prev);
            else
                pdf_dict_del(ctx, parent, PDF_NAME(Last));
        }
        pdf_dict_del(ctx, item, PDF_NAME(Prev));
        pdf_dict_del(ctx, item, PDF_NAME(Next));
        pdf_dict_del(ctx, item, PDF_NAME(Parent));
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, prev);
        pdf_drop_obj(ctx, next);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

} // namespace

void updateOutlineCounts(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *root = outlineRoot(ctx, doc, false);
    if (!root)
        return;
    const int64_t n = countBelow(ctx, root, 0);
    if (n > 0)
        pdf_dict_put_int(ctx, root, PDF_NAME(Count), n);
    else
        pdf_dict_del(ctx, root, PDF_NAME(Count));
}

// ---------------------------------------------------------------- item

EngineBookmark::EngineBookmark(DocHandlePtr doc, pdf_obj *item)
    : m_doc(std::move(doc))
{
    m_item = pdf_keep_obj(threadContext(), item);
}

EngineBookmark::~EngineBookmark()
{
    auto lock = m_doc->lock();
    pdf_drop_obj(threadContext(), m_item);
}

template <class F>
bool EngineBookmark::run(F &&f)
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    return fzGuard(ctx, [&] { f(ctx, pdf_resolve_indirect(ctx, m_item)); });
}

IPDFWideString *EngineBookmark::GetTitle()
{
    // Locked while the bytes are read: they live in the item's dictionary.
    auto lock = m_doc->lock();
    const char *bytes = nullptr;
    size_t length = 0;
    run([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *t = pdf_dict_get(ctx, d, PDF_NAME(Title));
        if (pdf_is_string(ctx, t)) {
            bytes = pdf_to_str_buf(ctx, t);
            length = pdf_to_str_len(ctx, t);
        }
    });
    return bytes ? newWideStringFromPdfText(bytes, length) : nullptr;
}

bool EngineBookmark::SetTitle(IPDFWideString *title)
{
    const std::string text = pdfTextOf(title).value_or(std::string());
    return run([&](fz_context *ctx, pdf_obj *d) { pdf_dict_put_string(ctx, d, PDF_NAME(Title), text.data(), text.size()); });
}

IPDFColor *EngineBookmark::GetColor()
{
    float rgb[3] = {0, 0, 0};
    bool present = false;
    run([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *c = pdf_dict_get(ctx, d, PDF_NAME(C));
        if (pdf_array_len(ctx, c) == 3) {
            present = true;
            for (int i = 0; i < 3; ++i)
                rgb[i] = pdf_array_get_real(ctx, c, i);
        }
    });
    if (!present)
        return nullptr;
    auto space = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
    return space ? newColor(space.get(), rgb, 3) : nullptr;
}

bool EngineBookmark::SetColor(IPDFColor *color)
{
    float rgb[3] = {0, 0, 0};
    if (color) {
        const int n = color->GetComponentCount();
        if (n < 1 || n > 32) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        std::vector<float> comps(size_t(n), 0.0f);
        if (!color->GetComponents(comps.data()))
            return false;
        auto space = Ref<IPDFColorSpace>::adopt(color->GetColorSpace());
        const int kind = space ? space->GetKind() : 0;
        if (kind == 2 && n == 3) {
            std::copy(comps.begin(), comps.end(), rgb);
        } else if (kind == 1 && n == 1) {
            rgb[0] = rgb[1] = rgb[2] = comps[0];
        } else if (kind == 3 && n == 4) {
            for (int i = 0; i < 3; ++i)
                rgb[i] = (1 - comps[size_t(i)]) * (1 - comps[3]);
        } else {
            auto target = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
            if (!space || !target || !space->Convert(comps.data(), target.get(), rgb)) {
                setLastError(Result::NotSupported);
                return false;
            }
        }
    }
    return run([&](fz_context *ctx, pdf_obj *d) {
        if (!color) {
            pdf_dict_del(ctx, d, PDF_NAME(C));
            return;
        }
        pdf_obj *c = pdf_dict_put_array(ctx, d, PDF_NAME(C), 3);
        for (float v : rgb)
            pdf_array_push_real(ctx, c, v < 0 ? 0 : (v > 1 ? 1 : v));
    });
}

uint32_t EngineBookmark::GetStyle()
{
    int64_t style = 0;
    run([&](fz_context *ctx, pdf_obj *d) { style = pdf_to_int64(ctx, pdf_dict_get(ctx, d, PDF_NAME(F))); });
    return uint32_t(style);
}

bool EngineBookmark::SetStyle(uint32_t style)
{
    return run([&](fz_context *ctx, pdf_obj *d) {
        if (style)
            pdf_dict_put_int(ctx, d, PDF_NAME(F), style);
        else
            pdf_dict_del(ctx, d, PDF_NAME(F));
    });
}

bool EngineBookmark::GetExpand()
{
    bool open = false;
    run([&](fz_context *ctx, pdf_obj *d) { open = isOpen(ctx, d); });
    return open;
}

bool EngineBookmark::SetExpand(bool expand)
{
    return run([&](fz_context *ctx, pdf_obj *d) {
        // Only an item with children has an open state to keep.
        if (!pdf_is_dict(ctx, pdf_dict_get(ctx, d, PDF_NAME(First))))
            return;
        pdf_dict_put_int(ctx, d, PDF_NAME(Count), expand ? 1 : -1);
        updateOutlineCounts(ctx, m_doc->pdf());
    });
}

IPDFBookmark *EngineBookmark::GetParent()
{
    pdf_obj *parent = nullptr;
    run([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *p = pdf_dict_get(ctx, d, PDF_NAME(Parent));
        if (pdf_is_dict(ctx, p) && pdf_is_indirect(ctx, p) && !isRoot(ctx, m_doc->pdf(), p)
            && !pdf_name_eq(ctx, pdf_dict_get(ctx, p, PDF_NAME(Type)), PDF_NAME(Outlines)))
            parent = pdf_keep_obj(ctx, p);
    });
    if (!parent)
        return nullptr;
    auto *result = new (std::nothrow) EngineBookmark(m_doc, parent);
    auto lock = m_doc->lock();
    pdf_drop_obj(threadContext(), parent);
    return result;
}

IPDFActionList *EngineBookmark::GetActions()
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *a = nullptr;
    fzGuard(ctx, [&] { a = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, m_item), PDF_NAME(A)); });
    return a ? actionListFor(m_doc, a) : nullptr;
}

bool EngineBookmark::SetActions(IPDFActionList *actions)
{
    const ActionCores cores = actionCores(m_doc, actions);
    if (!cores.valid) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return run([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *first = linkActionChain(ctx, cores, d);
        if (first) {
            // An item with actions must not carry a destination of its own
            // too: readers would follow the destination and skip the actions.
            pdf_dict_put(ctx, d, PDF_NAME(A), first);
            pdf_dict_del(ctx, d, PDF_NAME(Dest));
        } else {
            pdf_dict_del(ctx, d, PDF_NAME(A));
        }
    });
}

IPDFDestination *EngineBookmark::GetDestination()
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *dest = nullptr;
    fzGuard(ctx, [&] { dest = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, m_item), PDF_NAME(Dest)); });
    return dest ? destinationFromPdf(ctx, m_doc->pdf(), dest) : nullptr;
}

bool EngineBookmark::SetDestination(IPDFDestination *dest)
{
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *value = dest ? pdfFromDestination(ctx, m_doc->pdf(), dest) : nullptr;
    if (dest && !value)
        return false;
    return fzGuard(ctx, [&] {
        pdf_obj *d = pdf_resolve_indirect(ctx, m_item);
        if (value)
            pdf_dict_put_drop(ctx, d, PDF_NAME(Dest), value);
        else
            pdf_dict_del(ctx, d, PDF_NAME(Dest));
    });
}

bool EngineBookmark::IsEqual(IPDFBookmark *other)
{
    if (!other)
        return false;
    EngineBookmark *o = from(other);
    if (o->m_doc->pdf() != m_doc->pdf())
        return false;
    auto lock = m_doc->lock();
    return sameObject(threadContext(), m_item, o->m_item);
}

// ---------------------------------------------------------------- tree

bool EngineBookmarkTree::mine(IPDFBookmark *item) const
{
    if (!item)
        return true;
    EngineBookmark *engine = EngineBookmark::from(item);
    return engine && engine->doc()->pdf() == m_doc->pdf();
}

IPDFBookmark *EngineBookmarkTree::wrap(fz_context *ctx, pdf_obj *item)
{
    if (!item)
        return nullptr;
    auto *result = new (std::nothrow) EngineBookmark(m_doc, item);
    pdf_drop_obj(ctx, item);
    return result;
}

IPDFBookmark *EngineBookmarkTree::GetFirstChild(IPDFBookmark *parent)
{
    if (!mine(parent))
        return nullptr;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *child = nullptr;
    fzGuard(ctx, [&] {
        pdf_obj *node = parent ? EngineBookmark::from(parent)->ref() : outlineRoot(ctx, m_doc->pdf(), false);
        pdf_obj *c = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, node), PDF_NAME(First));
        if (!pdf_is_dict(ctx, c) || !pdf_is_indirect(ctx, c))
            return;
        // A child that is the item itself or one of its ancestors is damage.
        int depth = 0;
        for (pdf_obj *up = node; up && depth < kMaxDepth;
             up = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, up), PDF_NAME(Parent)), ++depth) {
            if (sameObject(ctx, up, c))
                return;
        }
        child = pdf_keep_obj(ctx, c);
    });
    return wrap(ctx, child);
}

IPDFBookmark *EngineBookmarkTree::GetNextSibling(IPDFBookmark *item)
{
    if (!item || !mine(item))
        return nullptr;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *next = nullptr;
    fzGuard(ctx, [&] {
        pdf_obj *self = EngineBookmark::from(item)->ref();
        pdf_obj *n = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, self), PDF_NAME(Next));
        if (!pdf_is_dict(ctx, n) || !pdf_is_indirect(ctx, n))
            return;
        // A run that leads back to an item before this one is damaged: it
        // ends here, so that walks over the siblings end.
        pdf_obj *parent = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, self), PDF_NAME(Parent));
        pdf_obj *at = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, parent), PDF_NAME(First));
        if (!at)
            at = self;
        for (int steps = 0; at && steps < kMaxSiblings; at = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, at), PDF_NAME(Next)), ++steps) {
            if (sameObject(ctx, at, n))
                return;
            if (sameObject(ctx, at, self))
                break;
        }
        next = pdf_keep_obj(ctx, n);
    });
    return wrap(ctx, next);
}

bool EngineBookmarkTree::InsertChild(IPDFBookmark *item, IPDFBookmark *parent, IPDFBookmark *after)
{
    if (!item || !mine(item) || !mine(parent) || !mine(after)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_document *doc = m_doc->pdf();
    bool refused = false;
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *itemRef = EngineBookmark::from(item)->ref();
        pdf_obj *itemDict = pdf_resolve_indirect(ctx, itemRef);
        pdf_obj *node = parent ? EngineBookmark::from(parent)->ref() : outlineRoot(ctx, doc, true);
        pdf_obj *afterRef = after ? EngineBookmark::from(after)->ref() : nullptr;
        // The new place must not lie inside the item, and `after` must be a
        // child of the parent other than the item.
        int depth = 0;
        for (pdf_obj *up = node; up && depth < kMaxDepth; up = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, up), PDF_NAME(Parent)), ++depth) {
            if (sameObject(ctx, up, itemRef)) {
                refused = true;
                return;
            }
        }
        if (afterRef && (sameObject(ctx, afterRef, itemRef)
                         || !sameObject(ctx, pdf_dict_get(ctx, pdf_resolve_indirect(ctx, afterRef), PDF_NAME(Parent)), node))) {
            refused = true;
            return;
        }
        if (pdf_dict_get(ctx, itemDict, PDF_NAME(Parent)))
            unlink(ctx, itemDict);
        pdf_obj *nodeDict = pdf_resolve_indirect(ctx, node);
        if (afterRef) {
            pdf_obj *afterDict = pdf_resolve_indirect(ctx, afterRef);
            pdf_obj *next = pdf_dict_get(ctx, afterDict, PDF_NAME(Next));
            if (next) {
                pdf_dict_put(ctx, itemDict, PDF_NAME(Next), next);
                pdf_dict_put(ctx, pdf_resolve_indirect(ctx, next), PDF_NAME(Prev), itemRef);
            } else {
                pdf_dict_del(ctx, itemDict, PDF_NAME(Next));
                pdf_dict_put(ctx, nodeDict, PDF_NAME(Last), itemRef);
            }
            pdf_dict_put(ctx, itemDict, PDF_NAME(Prev), afterRef);
            pdf_dict_put(ctx, afterDict, PDF_NAME(Next), itemRef);
        } else {
            pdf_obj *first = pdf_dict_get(ctx, nodeDict, PDF_NAME(First));
            if (first) {
                pdf_dict_put(ctx, itemDict, PDF_NAME(Next), first);
                pdf_dict_put(ctx, pdf_resolve_indirect(ctx, first), PDF_NAME(Prev), itemRef);
            } else {
                pdf_dict_del(ctx, itemDict, PDF_NAME(Next));
                pdf_dict_put(ctx, nodeDict, PDF_NAME(Last), itemRef);
            }
            pdf_dict_del(ctx, itemDict, PDF_NAME(Prev));
            pdf_dict_put(ctx, nodeDict, PDF_NAME(First), itemRef);
        }
        pdf_dict_put(ctx, itemDict, PDF_NAME(Parent), node);
        updateOutlineCounts(ctx, doc);
    });
    if (refused)
        setLastError(Result::InvalidOperation);
    return ok && !refused;
}

IPDFBookmark *EngineBookmarkTree::CreateBookmark(IPDFBookmark *parent, IPDFBookmark *after)
{
    if (!mine(parent) || !mine(after)) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *obj = nullptr;
    if (!fzGuard(ctx, [&] {
            obj = pdf_add_new_dict(ctx, m_doc->pdf(), 6);
            pdf_dict_put_text_string(ctx, obj, PDF_NAME(Title), "");
        })) {
        pdf_drop_obj(ctx, obj);
        return nullptr;
    }
    auto item = Ref<IPDFBookmark>::adopt(wrap(ctx, obj));
    if (!item || !InsertChild(item.get(), parent, after))
        return nullptr;
    return item.detach();
}

void EngineBookmarkTree::RemoveBookmark(IPDFBookmark *item)
{
    if (!item || !mine(item))
        return;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    fzGuard(ctx, [&] {
        pdf_obj *d = pdf_resolve_indirect(ctx, EngineBookmark::from(item)->ref());
        if (!pdf_dict_get(ctx, d, PDF_NAME(Parent)))
            return;
        unlink(ctx, d);
        updateOutlineCounts(ctx, m_doc->pdf());
    });
}

} // namespace nsVellum::engine

nsVellum::IPDFBookmarkTree *nsVellum::GetPdfBookmarkTree(IPDFDocument *document)
{
    engine::DocHandlePtr doc = engine::DocHandle::of(document);
    if (!doc)
        return nullptr;
    return new (std::nothrow) engine::EngineBookmarkTree(std::move(doc));
}
